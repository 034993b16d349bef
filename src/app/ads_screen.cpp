/*
 * Draws the sandbox's test ads over the game. The constructor registers one top-layer callback,
 * which reads the sandbox's list of visible ads on every draw and keeps no ad state of its own.
 * Banner and close-button rectangles come from AdsSandbox. With any other ads SDK, or none,
 * nothing is registered.
 */
#include "app/ads_screen.h"

#include <cmath>
#include <filesystem>

#include "engine/core/asset_cache.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "sdk/ads_sandbox.h"

namespace sw {

namespace {

// Text at most `size` tall that fits the rectangle's width.
void fitted_text(Canvas2D& c, Rect r, const std::string& s, TextStyle style, float size) {
  // Measures at full size, then shrinks in proportion. Text 360 wide at size 24 in a 200-wide
  // rectangle may take 180, so it is drawn at 12. The w > 0 test also guards the division.
  style.size = size;
  float w = c.measure(s, style).x;
  if (w > r.width * 0.9f && w > 0) style.size = size * r.width * 0.9f / w;
  c.text(r, s, style);
}

bool rewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

}  // namespace

AdsScreen::AdsScreen(Engine& engine, Renderer& renderer) : engine_(engine) {
  sandbox_ = dynamic_cast<AdsSandbox*>(engine.services().ads);
  if (!sandbox_) return;
  if (auto file = engine.assets().resolve("fonts/DejaVuSans.ttf"); file && std::filesystem::exists(*file))
    font_ = engine.assets().load<Font>("fonts/DejaVuSans.ttf");
  // The callback captures this, so the screen object must outlive the layer.
  renderer.add_top_layer(1000, [this](Canvas2D& c, const LayerContext& ctx) {
    // Screen pixels: the canvas transform already scales them to the target.
    const int w = engine_.screen().width(), h = engine_.screen().height();
    const double now = engine_.clock().unscaled_time();
    const double dismiss = sandbox_->options().dismiss;
    (void)ctx;
    for (const OnScreenAd& ad : sandbox_->on_screen()) {
      TextStyle text{font_, 18, {1, 1, 1, 1}, 4, false};
      if (!ad.full_screen) {
        Rect r = AdsSandbox::banner_rect(ad, engine_.screen());
        c.fill(r, {0.1f, 0.12f, 0.16f, 0.95f});
        c.fill({r.x, r.y, r.width, 2}, {0.95f, 0.75f, 0.2f, 1});
        // A banner 50 high gets text of at most 17.5; from about 69 upward the cap of 24 applies.
        fitted_text(c, r, "Test Ad  " + ad.unit, text, std::min(24.0f, r.height * 0.35f));
        continue;
      }
      // Covers the whole screen first, hiding the game and any ad earlier in the list. The card's
      // margins are symmetric: on 1000 by 500 it is 700 by 300 at (150, 100).
      c.fill({0, 0, float(w), float(h)}, {0.06f, 0.07f, 0.1f, 1});
      Rect card{w * 0.15f, h * 0.2f, w * 0.7f, h * 0.6f};
      c.fill(card, {0.18f, 0.22f, 0.3f, 1});
      fitted_text(c, {card.x, card.y + card.height * 0.1f, card.width, card.height * 0.3f},
                  std::string(AdsSandbox::format_name(ad.format)) + " test ad", text, h * 0.06f);
      text.color = {0.8f, 0.85f, 0.9f, 1};
      fitted_text(c, {card.x, card.y + card.height * 0.45f, card.width, card.height * 0.2f},
                  ad.unit + "  (" + ad.network + ")", text, h * 0.03f);
      if (rewarded(ad.format)) {
        // Rounds up so the count reaches 0 only when the full time has passed. With dismiss at 5
        // and 2.3 seconds gone, 2.7 remain and 3 is shown; past 5 the max holds it at 0 and the
        // text changes.
        int left = static_cast<int>(std::ceil(std::max(0.0, dismiss - (now - ad.since))));
        text.color = {0.95f, 0.75f, 0.2f, 1};
        fitted_text(c, {card.x, card.y + card.height * 0.7f, card.width, card.height * 0.2f},
                    left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward granted", text, h * 0.04f);
      }
      // The button is drawn only once the sandbox says so, judged at the same moment as the
      // countdown.
      if (!sandbox_->close_shown(ad, now)) continue;
      Rect x = AdsSandbox::close_rect(w, h);
      c.fill(x, {0.9f, 0.9f, 0.92f, 1});
      TextStyle mark{font_, x.height * 0.7f, {0.1f, 0.1f, 0.12f, 1}, 4, false};
      c.text(x, "X", mark);
    }
  });
}

}  // namespace sw
