// A colour laid over the whole view, in front of the world and behind the screen's 2D layers (in
// each eye while a stereo camera draws): the cover a scene fades its view in and out with, by the
// alpha of its material's colour.
#pragma once

#include <memory>

#include "platform/assets.h"
#include "platform/object.h"

namespace sw {

class ViewCover : public Component {
 public:
  static constexpr const char* type_name = "ViewCover";
  static void describe(TypeBuilder<ViewCover>& t);

  std::shared_ptr<Material> material;  // its colour (and picture, if any) at its alpha, 0..1
};

}  // namespace sw
