/*
 * Describes the ads on screen as a JSON array, working out every rectangle from the screen size at
 * the time of the call.
 */
#include "sdk/sandbox_dump.h"

#include <nlohmann/json.hpp>

#include "platform/screen.h"
#include "sdk/ads_sandbox.h"

namespace sw {

namespace {
nlohmann::json rect_json(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

nlohmann::json dump_on_screen_ads(const AdsSandbox& sandbox, const Screen& screen, double now) {
  // Made an array up front, so with no ads the result is [] and not null.
  nlohmann::json items = nlohmann::json::array();
  const int w = screen.width(), h = screen.height();
  for (const OnScreenAd& ad : sandbox.on_screen()) {
    nlohmann::json item{{"format", AdsSandbox::format_name(ad.format)},
                        {"network", ad.network},
                        {"unit", ad.unit},
                        {"full_screen", ad.full_screen}};
    Rect whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
    item["rect"] = rect_json(ad.full_screen ? whole : AdsSandbox::banner_rect(ad, screen));
    // Without a visible close control the key is left out altogether, so its presence alone tells
    // that there is something to tap.
    if (sandbox.close_shown(ad, now)) item["close"] = rect_json(AdsSandbox::close_rect(w, h));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace sw
