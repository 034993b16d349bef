/*
 * Builds a JSON array from the sandbox's copy of its on-screen ads, taking geometry from the same
 * AdsSandbox functions that define banner and close-control places. The caller's time decides
 * whether a close control is listed.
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
  // Made an array explicitly, so that no ads gives [] and not null.
  nlohmann::json items = nlohmann::json::array();
  const int w = screen.width(), h = screen.height();
  for (const OnScreenAd& ad : sandbox.on_screen()) {
    nlohmann::json item{{"format", AdsSandbox::format_name(ad.format)},
                        {"network", ad.network},
                        {"unit", ad.unit},
                        {"full_screen", ad.full_screen}};
    if (ad.full_screen) {
      item["rect"] = rect_json({0, 0, static_cast<float>(w), static_cast<float>(h)});
    } else {
      // A banner is drawn once in each view of the screen (each eye's, under a stereo camera).
      const std::vector<Rect> rects = AdsSandbox::banner_rects(ad, screen);
      if (!rects.empty()) item["rect"] = rect_json(rects.front());
      // With two views "rect" repeats the first entry of "rects"; with one, "rects" is absent. The
      // first push_back turns the new null value into an array.
      if (rects.size() > 1)
        for (const Rect& r : rects) item["rects"].push_back(rect_json(r));
    }
    if (sandbox.close_shown(ad, now)) item["close"] = rect_json(AdsSandbox::close_rect(w, h));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace sw
