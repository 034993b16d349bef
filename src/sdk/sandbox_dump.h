// The state dump's "ads" section: what the ads sandbox shows, where, and where the close control
// of a full-screen ad is while it has one, so an end-to-end check can find it like a player.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace sw {

class AdsSandbox;
class Screen;

// One object per shown ad, in the order they came: `format`, `network`, `unit`, `full_screen`,
// `rect` (screen pixels, y down, [x, y, width, height]) and, while it can be tapped, `close`.
nlohmann::json dump_on_screen_ads(const AdsSandbox& sandbox, const Screen& screen, double now);

}  // namespace sw
