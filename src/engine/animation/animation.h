// The animation module: the clip file reader, its registration as an asset kind and the
// component's registration.
#pragma once

#include <memory>
#include <string>

#include "platform/animation.h"

namespace sw {

class AssetCache;
class Registry;

// Null, with the reason in `error`, when the text is not a valid clip.
std::shared_ptr<AnimationClip> read_animation_clip(const std::string& text, std::string& error);
void register_animation_types(Registry& registry);
void register_animation_assets(AssetCache& cache);

}  // namespace sw
