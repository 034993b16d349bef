// One promoted app of the cross-promotion tile.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/reflect.h"

namespace sw {

struct PromotionGameInfo {
  static constexpr const char* type_name = "PromotionGameInfo";
  static void describe(TypeBuilder<PromotionGameInfo>& t) {
    t.field("link", &PromotionGameInfo::link).field("gameIcon", &PromotionGameInfo::gameIcon);
  }
  std::string link;                   // the app's id on the store
  std::shared_ptr<Texture> gameIcon;  // its icon
};

}  // namespace sw
