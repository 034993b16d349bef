/*
 * Paints the sandbox's ads over the game and turns taps on the close control into closing the ad.
 * Each method locks the weak reference first and does nothing, or reports nothing, once the
 * sandbox is gone. Drawing goes through the on-screen list from first to last, while taps and the
 * reported control concern only the last full-screen ad in it, the one painted on top. The close
 * rectangle comes from the same call in drawing, tapping and reporting, so the three agree.
 */
#include "sdk/sandbox_overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/time.h"
#include "sdk/ads_sandbox.h"

namespace sw {

namespace {

constexpr Color kText{1, 1, 1, 1};
constexpr Color kQuietText{0.8f, 0.85f, 0.9f, 1};
constexpr Color kGold{0.95f, 0.75f, 0.2f, 1};

// Text at most `size` tall that fits the rectangle's width.
void fitted_text(OverlayPainter& p, const Rect& r, const std::string& s, float size, const Color& c) {
  // Width is taken to grow in step with size: text 200 wide at size 20 in a rectangle 100 wide
  // gets size 20 * 100 * 0.9 / 200 = 9.
  float w = p.text_width(s, size);
  if (w > r.width * 0.9f && w > 0) size = size * r.width * 0.9f / w;
  p.text(r, s, size, c);
}

bool rewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// The full-screen ad on top: it hides any below it, and only its close control can be tapped.
std::optional<OnScreenAd> topmost_full_screen(const AdsSandbox& sandbox) {
  std::vector<OnScreenAd> shown = sandbox.on_screen();
  // Searched from the back, because draw paints in list order and the last full-screen ad covers
  // the earlier ones.
  auto it = std::find_if(shown.rbegin(), shown.rend(), [](const OnScreenAd& ad) { return ad.full_screen; });
  if (it == shown.rend()) return std::nullopt;
  return *it;
}

}  // namespace

void SandboxOverlay::draw(OverlayPainter& p) {
  auto sandbox = sandbox_.lock();
  if (!sandbox) return;
  const int w = screen_.width(), h = screen_.height();
  const double now = clock_.device_time();
  const double dismiss = sandbox->options().dismiss;
  for (const OnScreenAd& ad : sandbox->on_screen()) {
    if (!ad.full_screen) {
      for (const Rect& r : AdsSandbox::banner_rects(ad, screen_)) {
        p.fill(r, {0.1f, 0.12f, 0.16f, 0.95f});
        p.fill({r.x, r.y, r.width, 2}, kGold);
        fitted_text(p, r, "Test Ad  " + ad.unit, std::min(24.0f, r.height * 0.35f), kText);
      }
      continue;
    }
    p.fill({0, 0, float(w), float(h)}, {0.06f, 0.07f, 0.1f, 1});
    Rect card{w * 0.15f, h * 0.2f, w * 0.7f, h * 0.6f};
    p.fill(card, {0.18f, 0.22f, 0.3f, 1});
    fitted_text(p, {card.x, card.y + card.height * 0.1f, card.width, card.height * 0.3f},
                std::string(AdsSandbox::format_name(ad.format)) + " test ad", h * 0.06f, kText);
    fitted_text(p, {card.x, card.y + card.height * 0.45f, card.width, card.height * 0.2f},
                ad.unit + "  (" + ad.network + ")", h * 0.03f, kQuietText);
    if (rewarded(ad.format)) {
      // Rounded up, so with dismiss at 1 and 0.3 s gone it reads 1, and 0 comes only when the full
      // time has passed; the max stops it there.
      int left = static_cast<int>(std::ceil(std::max(0.0, dismiss - (now - ad.since))));
      fitted_text(p, {card.x, card.y + card.height * 0.7f, card.width, card.height * 0.2f},
                  left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward granted", h * 0.04f, kGold);
    }
    if (!sandbox->close_shown(ad, now)) continue;
    Rect x = AdsSandbox::close_rect(w, h);
    p.fill(x, {0.9f, 0.9f, 0.92f, 1});
    p.text(x, "X", x.height * 0.7f, {0.1f, 0.1f, 0.12f, 1});
  }
}

bool SandboxOverlay::holds_input() const {
  auto sandbox = sandbox_.lock();
  return sandbox && sandbox->full_screen_shown();
}

void SandboxOverlay::tap(Vec2 point) {
  auto sandbox = sandbox_.lock();
  if (!sandbox || !AdsSandbox::close_rect(screen_.width(), screen_.height()).contains(point)) return;
  auto ad = topmost_full_screen(*sandbox);
  // The rectangle alone is not enough: before the control is shown, a tap on its place must not
  // close the ad.
  if (ad && sandbox->close_shown(*ad, clock_.device_time())) sandbox->close(ad->id);
}

std::vector<OverlayControl> SandboxOverlay::controls() const {
  auto sandbox = sandbox_.lock();
  if (!sandbox) return {};
  auto ad = topmost_full_screen(*sandbox);
  if (!ad || !sandbox->close_shown(*ad, clock_.device_time())) return {};
  // A rewarded ad's comes with the reward.
  double since = ad->since + (rewarded(ad->format) ? sandbox->options().dismiss : 0);
  return {{"close", AdsSandbox::close_rect(screen_.width(), screen_.height()), since}};
}

}  // namespace sw
