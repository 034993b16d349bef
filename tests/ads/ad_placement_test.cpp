// Where the ads sit against the game, and the game's controls on the screen: in every window from
// 4:3 to 21:9, and on phones' and a tablet's screens at their density (one with a notch on each
// side and a bar below), no control and no HUD value of a screen the player meets lies under a
// banner, and none under a full-screen ad's close control; every control takes taps over at least
// 48 x 48 points, apart from every other; everything is on the screen and inside its safe area;
// the HUD's texts are readable. The screens are reached the way a player reaches them, from the
// menu, and from a ride started on its own (each scene's "AdsManager" chooses the big banner's
// corner). In VR every control and value is checked where each eye shows it, and each banner is
// drawn inside each eye.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/prefs_store.h"
#include "engine/core/records_store.h"
#include "engine/core/scene_loader.h"
#include "engine/core/screen_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/gui/eye_copies.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_system.h"
#include "engine/render/stereo_screen.h"
#include "frontend/menu.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "ride/controller.h"
#include "sdk/ads_sandbox.h"
#include "sdk/install.h"
#include "support/test_engine.h"

// A static copy, as the renderer has its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace sw::test {
namespace {

struct WindowSize {
  int width, height;
  float dpi = 0;  // 0: a window whose density is unknown
  Rect insets;    // where notches and bars cut in: left, top, right, bottom, pixels
};
const WindowSize kSizes[] = {
    {800, 600, 0, {}},                     // 4:3
    {1280, 800, 0, {}},                    // 16:10
    {1920, 1080, 0, {}},                   // 16:9
    {2400, 1080, 0, {}},                   // 20:9
    {2560, 1080, 0, {}},                   // 21:9
    {2400, 1080, 420, {}},                 // a phone in landscape
    {2379, 1071, 416, {}},                 // a phone's browser: 915 x 412 points at 2.6 pixels a point
    {2532, 1170, 480, {141, 0, 141, 63}},  // 844 x 390 points at 3, notched: 47, 0, 47 and 21 points
    {1280, 720, 320, {}},                  // a small phone: 640 x 360 points at 2
    {1600, 720, 320, {}},
    {2360, 1640, 320, {}},  // a tablet: 1180 x 820 points at 2
};

// Something of the game a player taps or reads, in screen pixels (y down).
struct Spot {
  std::string what;
  Rect rect;
  bool control;      // taps land on it
  Rect touch = {};   // a control's own picture: where it takes taps, on the flat screen; else empty
  float points = 0;  // a GUI label: how tall its text stands, points (text_points)
  float least = 0;   // and how tall it must: 12 points for a value, 10 for other texts
};

bool starts_with_digit(const std::string& s) { return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '-'); }

bool inside(const Rect& r, const Rect& area) {
  constexpr float kSlack = 0.01f;
  return r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.x_max() <= area.x_max() + kSlack &&
         r.y_max() <= area.y_max() + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x_max() && b.x < a.x_max() && a.y < b.y_max() && b.y < a.y_max();
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
         std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height));
}

// A label's text as the renderer lays it out: never clipped, placed in its rectangle by the
// style's alignment. GUI units, before the matrix.
Rect text_box(const GuiDrawItem& item) {
  const GuiStyle& style = item.style;
  stbtt_fontinfo info;
  if (!style.font || style.font->ttf.empty() || !stbtt_InitFont(&info, style.font->ttf.data(), 0)) return item.rect;
  float size = static_cast<float>(style.effective_font_size());
  float scale = stbtt_ScaleForPixelHeight(&info, size);
  float width = 0;
  for (unsigned char c : item.text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    width += static_cast<float>(advance) * scale;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float height = static_cast<float>(ascent - descent + gap) * scale;
  int anchor = static_cast<int>(style.alignment), ax = anchor % 3, ay = anchor / 3;
  const Rect& r = item.rect;
  float x = r.x + (ax == 0 ? 0 : ax == 1 ? (r.width - width) / 2 : r.width - width);
  float y = r.y + (ay == 0 ? 0 : ay == 1 ? (r.height - height) / 2 : r.height - height);
  return {x, y, width, height};
}

// How tall a label's text stands on the screen, in points: its digits when it starts with one (a
// value), else its capitals.
float text_points(const GuiDrawItem& item, float pixels_per_point) {
  const GuiStyle& style = item.style;
  stbtt_fontinfo info;
  if (!style.font || style.font->ttf.empty() || !stbtt_InitFont(&info, style.font->ttf.data(), 0)) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(style.effective_font_size()));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&info, starts_with_digit(item.text) ? '0' : 'H', &x0, &y0, &x1, &y1);
  const float units = static_cast<float>(y1 - y0) * scale;
  return transform_rect(item.matrix, {0, 0, units, units}).height / pixels_per_point;
}

// The canvas elements a player reads that are no control's label: the best ride, the records
// table's texts, and the VR ride's running values.
bool is_value(const UiDrawItem& item) {
  if (item.kind == UiDrawItem::Kind::Text && item.path.starts_with("Canvas/RecordsPopUp/")) return true;
  for (const char* value :
       {"Canvas/MenuPopUp/BestDistance", "Canvas/LevelText", "Canvas/SpeedText", "Canvas/DistanceText",
        "Canvas/HealthText", "Canvas/MissionDistance/Text", "Canvas/MissionBlue/Text", "Canvas/MissionRed/Text"})
    if (item.path.starts_with(value)) return true;
  return false;
}
// The overlay's pictures a player reads: how to steer and pause, by keys or by touch.
bool is_value(const GuiDrawItem& item) {
  return item.texture && item.texture->path().starts_with("textures/ride/ishara");
}

std::vector<Spot> flat_spots(Engine& e, int eye = -1);

// Where a rectangle of the 2D layers is seen in that eye: the box around its edges' points, which
// the lens bows.
Rect seen_rect(const StereoLayout& layout, int eye, const Rect& r) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i <= 8; ++i) {
    const float f = static_cast<float>(i) / 8;
    for (Vec2 p : {Vec2{r.x + f * r.width, r.y}, Vec2{r.x + f * r.width, r.y_max()}, Vec2{r.x, r.y + f * r.height},
                   Vec2{r.x_max(), r.y + f * r.height}}) {
      Vec2 s = layout.seen_point(eye, p);
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Every button and value on screen now: the overlay GUI's buttons and labels, the canvas's
// buttons (with their labels) and values; under a stereo camera once for each eye, where it shows
// them.
std::vector<Spot> game_spots(Engine& e) {
  auto layout = e.stereo_screen().layout();
  if (!layout) return flat_spots(e);
  std::vector<Spot> spots;
  for (int eye : {0, 1})
    for (const Spot& s : flat_spots(e, eye))
      spots.push_back(
          {s.what + (eye == 0 ? " (left eye)" : " (right eye)"), seen_rect(*layout, eye, s.rect), s.control});
  return spots;
}

// Whether the overlay lays a picture over the whole screen (the pause, game-over and loading
// screens' backdrop): the canvas under it is not read then.
bool canvas_covered(Engine& e) {
  for (const GuiDrawItem& item : e.gui().draw_list().items) {
    Rect r = item.screen_rect();
    if (item.kind == GuiDrawItem::Kind::Texture && item.texture && r.x <= 0 && r.y <= 0 &&
        r.x_max() >= static_cast<float>(e.screen().width()) && r.y_max() >= static_cast<float>(e.screen().height()))
      return true;
  }
  return false;
}

// The same on the 2D layers' own screen: the flat screen, or what is shown in front of that eye.
// In front of an eye, the overlay's copy of a screen for the other eye is not seen.
std::vector<Spot> flat_spots(Engine& e, int eye) {
  std::vector<Spot> spots;
  const GuiDrawList& list = e.gui().draw_list();
  const auto shifts = eye >= 0 ? eye_shifts(list, eye) : std::vector<std::optional<float>>(list.items.size(), 0.0f);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const GuiDrawItem& item = list.items[i];
    if (!shifts[i]) continue;
    Mat4 m = item.matrix;
    m.m[12] += *shifts[i];
    if (item.kind == GuiDrawItem::Kind::Button)
      spots.push_back({"button " + item.id, transform_rect(m, item.rect), true, item.touch});
    else if (item.kind == GuiDrawItem::Kind::Label && !item.text.empty())
      spots.push_back({"label \"" + item.text + "\"",
                       transform_rect(m, text_box(item)),
                       false,
                       {},
                       text_points(item, e.screen().pixels_per_point()),
                       starts_with_digit(item.text) ? 12.0f : 10.0f});
    else if (is_value(item))
      spots.push_back({"controls hint", transform_rect(m, item.rect), false});
  }
  for (const UiDrawItem& item : e.ui().draw_list().items) {
    if (item.world_space || canvas_covered(e)) continue;
    GameObject* o = e.world().find(item.path);
    Button* button = o ? o->get_component_in_parent<Button>() : nullptr;
    // A button under a panel in front of it (a popup's backdrop) takes no taps there.
    const Rect& r = item.screen_rect;
    const bool reached = button && e.ui().button_at({r.x + r.width / 2, r.y + r.height / 2}) == button;
    if (button || is_value(item))
      spots.push_back({item.path, item.screen_rect, button != nullptr, reached ? item.touch : Rect{}});
  }
  return spots;
}

// One window with the real scenes, the ads sandbox and its ads.
class Window {
 public:
  explicit Window(WindowSize size) : t_(options(size)) {
    install_sdk_stand_ins(t_.engine(), {});
    sandbox_ = dynamic_cast<AdsSandbox*>(t_.engine().services().ads);
    engine().screen().set_dpi(size.dpi);
    engine().screen().set_safe_insets(size.insets.x, size.insets.y, size.insets.width, size.insets.height);
    engine().prefs().set_float("best", 12.5f);  // the menu shows it
  }
  static TestEngineOptions options(WindowSize size) {
    TestEngineOptions o;
    o.real_assets = true;
    o.seed = 3;  // a distance mission: no flags needed
    o.width = size.width;
    o.height = size.height;
    return o;
  }
  Engine& engine() { return t_.engine(); }
  void seconds(double s) { t_.seconds(s); }
  void load(int scene) {
    ASSERT_TRUE(engine().load_scene(scene)) << engine().loader().last_error();
    t_.frames(1);
  }
  GameObject& find(const std::string& path) {
    GameObject* o = engine().world().find(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  void click(const std::string& path) {
    find(path).get_component<Button>()->click();
    t_.frames(1);
  }
  menu& front() {
    menu* m = nullptr;
    engine().world().for_each_object([&](GameObject& o) { m = m ? m : o.get_component<menu>(); });
    if (!m) throw std::runtime_error("no menu");
    return *m;
  }
  controller& ride() { return *find("Player").get_component<controller>(); }
  void until(const std::function<bool()>& done, double within = 12) {
    double end = engine().clock().device_time() + within;
    while (!done() && engine().clock().device_time() < end) t_.frames(1);
    ASSERT_TRUE(done()) << "not within " << within << " s";
  }

  // The screen as it is: its banners inside their views (each eye's under a stereo camera) and
  // clear of every spot, its close control clear of every control; on the flat screen its controls
  // and texts as check_controls has them.
  void check(const std::string& screen, size_t banners_expected) {
    SCOPED_TRACE(screen);
    t_.frames(1);
    const Screen& s = engine().screen();
    const std::vector<Rect> views = s.views();
    for (const Rect& v : views)
      EXPECT_TRUE(inside(v, s.safe_area())) << "a view at " << describe(v) << " inside the safe area";
    std::vector<Rect> banners;
    for (const OnScreenAd& ad : sandbox_->on_screen()) {
      if (ad.full_screen) continue;
      std::vector<Rect> copies = AdsSandbox::banner_rects(ad, s);
      for (size_t i = 0; i < copies.size() && i < views.size(); ++i)
        EXPECT_TRUE(inside(copies[i], views[i]))
            << "a banner at " << describe(copies[i]) << " inside its view at " << describe(views[i]);
      banners.insert(banners.end(), copies.begin(), copies.end());
    }
    EXPECT_EQ(banners.size(), banners_expected * views.size());
    std::vector<Spot> spots = game_spots(engine());
    EXPECT_FALSE(spots.empty());
    Rect x = AdsSandbox::close_rect(s.width(), s.height());
    for (const Spot& spot : spots) {
      for (const Rect& b : banners) {
        EXPECT_FALSE(overlap(spot.rect, b))
            << spot.what << " at " << describe(spot.rect) << " under the banner at " << describe(b);
      }
      if (spot.control) {
        EXPECT_FALSE(overlap(spot.rect, x))
            << spot.what << " at " << describe(spot.rect) << " under the close control at " << describe(x);
      }
    }
    if (!engine().stereo_screen().layout()) check_controls(spots);
  }

  // The flat screen's controls and texts: each on the screen inside its safe area, every control's
  // touch area at least 48 x 48 points on the screen and over no other's, the GUI's texts readable.
  void check_controls(const std::vector<Spot>& spots) {
    const Screen& s = engine().screen();
    const Rect whole{0, 0, static_cast<float>(s.width()), static_cast<float>(s.height())}, safe = s.safe_area();
    const float finger = 48 * s.pixels_per_point() - 0.01f;
    for (size_t i = 0; i < spots.size(); ++i) {
      const Spot& a = spots[i];
      EXPECT_TRUE(inside(a.rect, safe)) << a.what << " at " << describe(a.rect) << " inside the safe area "
                                        << describe(safe);
      EXPECT_GE(a.points, a.least) << a.what << ": its text stands " << a.points << " points tall";
      if (a.touch.width <= 0) continue;
      EXPECT_TRUE(a.touch.width >= finger && a.touch.height >= finger && inside(a.touch, whole))
          << a.what << " takes taps over " << describe(a.touch) << ", at " << s.pixels_per_point() << " pixels a point";
      for (size_t j = i + 1; j < spots.size(); ++j) {
        const Spot& b = spots[j];
        if (b.touch.width > 0) {
          EXPECT_FALSE(overlap(a.touch, b.touch))
              << a.what << " at " << describe(a.touch) << " and " << b.what << " at " << describe(b.touch);
        }
      }
    }
  }

  // Whether a spot of that name (or path) is among those checked.
  bool checks(const std::string& what) {
    for (const Spot& s : game_spots(engine()))
      if (s.what == what) return true;
    return false;
  }

  // The ride from its go signal: riding, pause, back to riding, game over. The resume hides the
  // big banner; the Simple game over shows it again.
  void ride_through_its_screens(size_t riding_banners) {
    until([&] { return ride().shuru_kar_dia; });
    seconds(0.5);
    check("riding", riding_banners);
    ride().on_pause_control();
    seconds(1);
    check("pause", 2);
    ride().on_resume_control();
    until([&] { return ride().phase() == RunPhase::Riding; });
    ride().on_trigger_enter(*find("Course/Segment2/Panda").get_component<BoxCollider>());
    seconds(1.5);
    check("game over", ride().mood ? 1 : 2);
  }

 private:
  TestEngine t_;
  AdsSandbox* sandbox_ = nullptr;
};

testing::Message window(WindowSize size) {
  return testing::Message() << size.width << " x " << size.height << " at " << size.dpi << " dpi";
}

TEST(AdPlacement, NoControlOrValueUnderABannerFromTheMenuOn) {
  for (WindowSize size : kSizes) {
    SCOPED_TRACE(window(size));
    Window w(size);
    w.load(0);
    w.seconds(2);
    w.check("menu", 2);
    EXPECT_TRUE(w.checks("Canvas/MenuPopUp/BestDistance/Value"));
    w.click("Canvas/MenuPopUp/PlayBtn");
    w.check("mode panel", 2);
    w.front().ModePopUp->set_active(false);
    w.front().MenuPopUp->set_active(true);
    w.click("Canvas/MenuPopUp/PrivacyBtn");
    w.check("privacy policy", 2);
    w.click("Canvas/PrivacyPolicy/PrivacyBackBtn");
    w.click("Canvas/MenuPopUp/MoreBtn");
    w.check("more games", 2);
    w.front().MorePopUp->set_active(false);
    w.front().MenuPopUp->set_active(true);
    w.engine().records().enter(12.5f, 7, 1);
    w.click("Canvas/MenuPopUp/RecordsBtn");
    w.check("records", 2);
    w.click("Canvas/RecordsPopUp/RecordsBackBtn");

    // Simple mode keeps the small banner into the ride.
    w.click("Canvas/MenuPopUp/PlayBtn");
    w.click("Canvas/ModePopUp/SimpleModeBtn");
    w.until([&] { return w.engine().world().active_name() == "ride"; });
    w.seconds(1.5);  // the loading's interstitial has closed
    w.check("mission", 1);
    EXPECT_TRUE(w.checks("label \"Survive for 2 Km\""));
    EXPECT_TRUE(w.checks("controls hint"));
    w.ride_through_its_screens(1);
  }
}

// A VR ride has no banners until its pause shows them.
TEST(AdPlacement, NoControlUnderABannerOnAVrRidesPause) {
  for (WindowSize size : kSizes) {
    SCOPED_TRACE(window(size));
    Window w(size);
    w.load(0);
    w.seconds(2);
    w.click("Canvas/MenuPopUp/PlayBtn");
    w.click("Canvas/ModePopUp/VrModeBtn");
    w.until([&] { return w.engine().world().active_name() == "ride"; });
    w.until([&] { return w.ride().shuru_kar_dia; });
    w.ride().on_pause_control();
    w.seconds(1);
    w.check("pause", 2);
  }
}

// A ride started on its own keeps its own corner for the big banner, also in the menu after it.
TEST(AdPlacement, NoControlOrValueUnderABannerInARideStartedOnItsOwn) {
  for (bool vr : {false, true}) {
    for (WindowSize size : kSizes) {
      SCOPED_TRACE(window(size) << (vr ? ", VR" : ", Simple"));
      Window w(size);
      w.engine().prefs().set_int("mudu", vr ? 1 : 0);
      w.load(1);
      w.seconds(2);  // the ride's own ads service has shown both banners
      w.check("mission", 2);
      w.ride_through_its_screens(2);
      if (vr) continue;
      w.ride().on_menu_control();
      w.until([&] { return w.engine().world().active_name() == "menu"; });
      w.seconds(2);
      w.check("menu", 2);
      w.click("Canvas/MenuPopUp/PlayBtn");
      w.check("mode panel", 2);
    }
  }
}

}  // namespace
}  // namespace sw::test
