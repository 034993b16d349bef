#include <filesystem>
#include <functional>

#include "engine/gui/gui_system.h"
#include "engine/render/stereo_screen.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

// One overlay item as the tests compare it: kind, rectangle before the matrix, and what it shows
// (a picture's file stem, or a label's text and style).
struct Drawn {
  char kind;  // 'T' texture, 'L' label, 'B' button
  Rect rect;
  std::string what;
  bool operator==(const Drawn&) const = default;
};

// gtest prints items through this operator when a comparison fails; without it a Drawn would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << d.kind << " (" << d.rect.x << ", " << d.rect.y << ", " << d.rect.width << ", " << d.rect.height << ") "
            << d.what;
}

// T, B and L fix the text format for both sides of a comparison, as Hud::drawn builds its items
// with them too: B("button_menu", "menu", r) holds "button_menu #menu".
Drawn T(const std::string& stem, Rect r) { return {'T', r, stem}; }
Drawn B(const std::string& stem, const std::string& id, Rect r) { return {'B', r, stem + " #" + id}; }
Drawn L(const std::string& text, const std::string& style, Rect r) { return {'L', r, text + " | " + style}; }

using List = std::vector<Drawn>;
// The left list is taken by value and extended as a copy, so the shared constants can be joined
// without being changed.
List operator+(List a, const List& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const List kBand = {T("kala", {0, 0, 1280, 115})};
// How to steer and pause, after the mission screen's own items where nothing can be tilted.
const List kHintSimple = {T("ishara", {240, 258, 800, 130})};
const List kHintVr = {T("ishara", {20, 276, 600, 98}), T("ishara", {660, 276, 600, 98})};
const List kLoading = {T("kala", {0, 0, 1280, 800}), T("title", {750, 250, 506, 216}),
                       L("Loading...", "loadText", {1020, 670, 40, 20})};
const List kPause = {T("kala", {0, 0, 1280, 800}),
                     T("gpaused", {648, 145, 625, 625}),
                     T("gpTxt", {689, 230, 543, 74}),
                     B("button_menu", "menu", {760, 540, 90, 80}),
                     B("button_restart", "restart", {920, 540, 80, 80}),
                     B("button_resume", "resume", {1070, 540, 90, 80})};

// The running HUD at the first frames of a distance-2 run, with the given value texts.
List simple_hud(const std::string& dis, const std::string& health, const std::string& speed,
                const std::string& icon = "saadaDistanceIcon", const std::string& progress = "2 Km") {
  return {B("button_pause", "pause", {1182, 14, 84, 84}),
          T("saadaLevel", {10, 10, 100, 100}),
          L("1", "ls_scoreLevel", {10, 16, 100, 100}),
          T("saadaKhabba", {0, 120, 220, 240}),
          T("saadaLine", {0, 239, 220, 2}),
          T("saadaSajja", {1060, 120, 220, 240}),
          T("saadaLine", {1060, 239, 220, 2}),
          T("saadaDistance", {87, 128, 45, 55}),
          L(dis, "ls_score", {0, 186, 220, 44}),
          T("saadaHealth", {87, 247, 45, 55}),
          L(health, "ls_score", {0, 305, 220, 44}),
          T("saadaSpeed", {1147, 128, 45, 55}),
          L(speed, "ls_score", {1060, 186, 220, 44}),
          T(icon, {1147, 247, 45, 55}),
          L(progress, "ls_score", {1060, 305, 220, 44})};
}

class Hud : public RideTest {
 protected:
  // The overlay's last repaint, in drawing order; the results of an end screen apart (results()).
  List drawn() {
    List out;
    const controller& c = ctl();
    for (const auto& item : t->engine().gui().draw_list().items) {
      if (item.kind == GuiDrawItem::Kind::Label && style_name(c, item.style).starts_with("natija")) continue;
      std::string stem = item.texture ? std::filesystem::path(item.texture->path()).stem().string() : "null";
      switch (item.kind) {
        case GuiDrawItem::Kind::Texture:
          out.push_back(T(stem, item.rect));
          break;
        case GuiDrawItem::Kind::Button:
          out.push_back(B(stem, item.id, item.rect));
          break;
        case GuiDrawItem::Kind::Label:
          out.push_back(L(item.text, style_name(c, item.style), item.rect));
          break;
      }
    }
    return out;
  }
  static std::string style_name(const controller& c, const GuiStyle& s) {
    const std::pair<const char*, const GuiStyle*> styles[] = {
        {"ls_laal", &c.ls_laal},           {"ls_neela", &c.ls_neela},           {"new_ls", &c.new_ls},
        {"ls_score", &c.ls_score},         {"ls_scoreLevel", &c.ls_scoreLevel}, {"loadText", &c.loadText},
        {"natija_label", &c.natija_label}, {"natija_value", &c.natija_value},   {"natija_end", &c.natija_end},
        {"natija_new", &c.natija_new}};
    for (const auto& [name, style] : styles)
      if (style->font == s.font && style->font_size == s.font_size && style->color == s.color &&
          style->alignment == s.alignment)
        return name;
    return "?";
  }
  // The overlay passes alone, so values set by hand are drawn as they are.
  void gui_passes() { t->engine().gui().overlay(); }
  // A tap (press, then release a frame later) at a point of the 1280 x 800 canvas.
  void tap(Vec2 canvas_point) {
    const Screen& s = t->engine().screen();
    float x = canvas_point.x * s.width() / 1280.0f, y = canvas_point.y * s.height() / 800.0f;
    in().set_pointer({x, static_cast<float>(s.height()) - y});
    in().press_pointer();
    frame();
    in().release_pointer();
    frame();
  }
  // The texts of an end screen's results, in drawing order.
  std::vector<std::string> results() {
    std::vector<std::string> out;
    for (const auto& item : t->engine().gui().draw_list().items)
      if (item.kind == GuiDrawItem::Kind::Label && style_name(ctl(), item.style).starts_with("natija"))
        out.push_back(item.text);
    return out;
  }
  std::string label_at(Rect r) {
    for (const auto& item : t->engine().gui().draw_list().items)
      if (item.kind == GuiDrawItem::Kind::Label && item.rect == r) return item.text;
    return "(none)";
  }
};

// The phase flags that are set, by name, as scenes and the state dump see them.
std::string phase_flags(const controller& k) {
  // Names are joined in this table's order, so an expected string has to keep it: "isgo ywyl
  // shuru_kar_dia", never the other way round. With no flag set the result is empty.
  const std::pair<const char*, bool> flags[] = {{"isgo", k.isgo},
                                                {"isgp", k.isgp},
                                                {"ywyl", k.ywyl},
                                                {"mc_show", k.mc_show},
                                                {"shuru_kar_dia", k.shuru_kar_dia},
                                                {"cdown", k.cdown},
                                                {"ooo", k.ooo},
                                                {"ttt", k.ttt},
                                                {"outcome_sent", k.outcome_sent}};
  std::string out;
  for (const auto& [name, set] : flags)
    if (set) out += (out.empty() ? "" : " ") + std::string(name);
  return out;
}

TEST_F(Hud, ScreenAndFlagsFollowThePhaseInBothLayouts) {
  const List mission_simple =
      List{T("gstart_bg", {0, 0, 1280, 800}), T("title", {387, 12, 506, 216}), T("new_game", {320, 400, 640, 232}),
           T("three", {591, 650, 97, 129}), L("Survive for 2 Km", "new_ls", {480, 525, 40, 20})} +
      kHintSimple;
  const List mission_vr = List{T("gstart_bg", {0, 0, 1280, 800}),
                               T("title", {387, 12, 506, 216}),
                               T("new_game", {0, 400, 640, 232}),
                               T("new_game", {640, 400, 640, 232}),
                               T("three", {271, 650, 97, 129}),
                               T("three", {911, 650, 97, 129}),
                               L("Survive for 2 Km", "new_ls", {160, 525, 40, 20}),
                               L("Survive for 2 Km", "new_ls", {800, 525, 40, 20})} +
                          kHintVr;
  const List game_over_simple = {T("kala", {0, 0, 1280, 800}),
                                 T("gpaused", {690, 100, 570, 670}),
                                 T("goTxt", {780, 140, 390, 73}),
                                 T("natija_bg", {720, 235, 510, 330}),
                                 B("button_menu", "menu", {760, 640, 90, 80}),
                                 B("button_restart", "restart", {1100, 640, 80, 80})};
  const List game_over_vr = {T("natija_bg", {40, 90, 560, 305}),
                             T("natija_bg", {680, 90, 560, 305}),
                             T("gover", {0, 400, 640, 232}),
                             T("gover", {640, 400, 640, 232}),
                             L("STARTING IN 0", "new_ls", {160, 580, 40, 20}),
                             L("STARTING IN 0", "new_ls", {800, 580, 40, 20})};
  auto pictures = [](const std::string& stem, Rect simple, Rect left) {
    return std::pair<List, List>{{T(stem, simple)},
                                 {T(stem, left), T(stem, {left.x + 640, left.y, left.width, left.height})}};
  };
  auto ready = pictures("readyy", {320, 400, 640, 232}, {0, 400, 640, 232});
  auto go = pictures("goo", {320, 400, 640, 232}, {0, 400, 640, 232});
  auto success = pictures("successs", {320, 0, 640, 800}, {0, 0, 640, 800});
  const List hud = simple_hud("0.0 Km", "100%", "0Km/h");
  using P = RunPhase;
  using Path = std::vector<P>;
  const Path riding = {P::Ready, P::Go, P::Riding};
  auto then = [](Path a, const Path& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    Path path;  // entered in this order from the mission screen
    bool isloading;
    const char* flags;
    List simple, vr;  // without the Simple band
  };
  const Case cases[] = {
      {"countdown", {}, false, "", mission_simple, mission_vr},
      {"ready", {P::Ready}, false, "ooo", ready.first, ready.second},
      {"go", {P::Ready, P::Go}, false, "ttt", go.first, go.second},
      {"riding", riding, false, "shuru_kar_dia", hud, {}},
      {"paused", then(riding, {P::Paused}), false, "isgp shuru_kar_dia", kPause, kPause},
      // One screen at a time: the loading overlay stands in for the pause screen.
      {"paused in the countdown, resuming", {P::Paused}, true, "isgp", kLoading, kLoading},
      {"resumed", then(riding, {P::Paused, P::Riding}), false, "shuru_kar_dia", hud, {}},
      // The countdown runs on scaled time: a stage due in the frame of the pause is where it returns.
      {"a stage due as it pauses", {P::Paused, P::Ready}, false, "isgp ooo", kPause, kPause},
      {"resumed to that stage", {P::Paused, P::Ready, P::Ready}, false, "ooo", ready.first, ready.second},
      {"completed, first second", then(riding, {P::Success}), false, "isgo ywyl mc_show shuru_kar_dia", success.first,
       success.second},
      // The results stay up until the next run loads.
      {"completed after it", then(riding, {P::Success, P::Completing}), false, "isgo ywyl shuru_kar_dia", success.first,
       success.second},
      {"completed, loading", then(riding, {P::Success, P::Completing}), true, "isgo ywyl shuru_kar_dia", kLoading,
       kLoading},
      {"completed and reported", then(riding, {P::Success, P::Completing, P::Completed}), false,
       "isgo ywyl shuru_kar_dia outcome_sent", success.first, success.second},
      {"failed", then(riding, {P::Failed}), false, "isgo shuru_kar_dia", game_over_simple, game_over_vr},
      {"failed in the success picture's second", then(riding, {P::Success, P::Failed}), false,
       "isgo mc_show shuru_kar_dia", game_over_simple, game_over_vr},
      {"and after it", then(riding, {P::Success, P::Failed, P::Completing}), false, "isgo shuru_kar_dia",
       game_over_simple, game_over_vr},
      {"restarting", then(riding, {P::Failed, P::Restarting}), false, "isgo shuru_kar_dia cdown", game_over_simple,
       game_over_vr},
      {"failed in the countdown, its stages beneath", then({P::Failed}, riding), false, "isgo shuru_kar_dia",
       game_over_simple, game_over_vr},
      {"no pause once over", {P::Failed, P::Paused}, false, "isgo", game_over_simple, game_over_vr},
  };
  for (bool vr : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (vr ? " (VR)" : " (Simple)"));
      start_ride(ride(3, 1, vr));
      controller& k = ctl();
      for (RunPhase p : c.path) k.enter(p);
      k.isloading = c.isloading;
      k.tame = 0;
      gui_passes();
      EXPECT_EQ(drawn(), vr ? c.vr : kBand + c.simple);
      EXPECT_EQ(phase_flags(k), c.flags);
    }
  }
}

TEST_F(Hud, MissionScreenShowsOnlyTheRunsMission) {
  struct Case {
    MissionKind mode;
    int target_red, target_blue;
    List simple, vr;
  };
  const Case cases[] = {
      {MissionKind::RedFlags,
       4,
       0,
       {T("redf", {495, 525, 36, 42}), L("Pick 4 RED Flags", "ls_laal", {545, 536, 40, 20})},
       {T("redf", {175, 525, 36, 42}), T("redf", {815, 525, 36, 42}),
        L("Pick 4 RED Flags", "ls_laal", {225, 536, 40, 20}), L("Pick 4 RED Flags", "ls_laal", {865, 536, 40, 20})}},
      {MissionKind::BlueFlags,
       0,
       3,
       {T("bluf", {495, 525, 36, 42}), L("Pick 3 BLUE Flags", "ls_neela", {545, 536, 40, 20})},
       {T("bluf", {175, 525, 36, 42}), T("bluf", {815, 525, 36, 42}),
        L("Pick 3 BLUE Flags", "ls_neela", {225, 536, 40, 20}),
        L("Pick 3 BLUE Flags", "ls_neela", {865, 536, 40, 20})}},
  };
  for (bool vr : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + (vr ? " (VR)" : " (Simple)"));
      start_ride(ride(3, 1, vr));
      ctl().mode = c.mode;
      ctl().target_red = c.target_red;
      ctl().target_blue = c.target_blue;
      gui_passes();
      List all = drawn();
      size_t panels = vr ? 6 : 5;  // band or not, background, title, panel(s), number(s)
      ASSERT_GE(all.size(), panels);
      EXPECT_EQ(List(all.begin() + static_cast<long>(panels), all.end()), vr ? c.vr + kHintVr : c.simple + kHintSimple);
    }
  }
}

TEST_F(Hud, TheControlsHintIsForAPlayerWithNothingToTiltAndShowsHowTheySteer) {
  struct Case {
    const char* what;
    bool tilt, finger;
    const char* hint;  // the picture's stem, or none
  };
  const Case cases[] = {
      {"an accelerometer", true, false, nullptr},
      {"keys only", false, false, "ishara"},
      {"a finger on the screen", false, true, "ishara_ungli"},
  };
  for (bool vr : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(vr ? "VR, " : "Simple, ") + c.what);
      start_ride(ride(3, 1, vr));
      // Both settings count at the repaint, so they can be changed after the ride has started.
      in().set_has_accelerometer(c.tilt);
      in().set_steers_by_touch(c.finger);
      gui_passes();
      List all = drawn();
      List hint = vr ? kHintVr : kHintSimple;
      // A case without a hint still needs something to look for, so it searches for "ishara" and
      // expects not to find it.
      for (Drawn& d : hint) d.what = c.hint ? c.hint : "ishara";
      // The hint has to be the last thing drawn, so the end of the list is compared. The size is
      // checked first, since stepping back past the beginning of a shorter list would be
      // undefined.
      bool shown = all.size() >= hint.size() && List(all.end() - static_cast<long>(hint.size()), all.end()) == hint;
      EXPECT_EQ(shown, c.hint != nullptr);
      ctl().enter(RunPhase::Ready);
      gui_passes();
      all = drawn();
      EXPECT_EQ(std::count(all.begin(), all.end(), hint.front()), 0) << "the mission screen's only";
    }
  }
}

// On any screen the canvas is scaled by one factor into the part no notch covers: the HUD's
// corners stay in the screen's corners, nothing is stretched or drawn past the edges, the band
// still reaches across the whole screen, and the pause button takes a tap where it is seen.
TEST_F(Hud, OneScaleForBothAxesWithEachElementAtItsCorner) {
  struct Case {
    const char* what;
    int w, h;
    Rect insets;  // left, top, right, bottom, pixels
    float scale;  // pixels per canvas unit
    float shift;  // how far the right-hand elements move across, canvas units
  };
  const Case cases[] = {
      {"the reference doubled", 2560, 1600, {}, 2, 0},
      {"16:9", 1920, 1080, {}, 1.35f, 1920 / 1.35f - 1280},
      {"4:3", 800, 600, {}, 0.625f, 0},
      {"a notched phone", 2532, 1170, {141, 0, 141, 63}, 1107 / 800.0f, 2250 / (1107 / 800.0f) - 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RideOptions o = ride();
    o.width = c.w;
    o.height = c.h;
    start_ride(o);
    t->engine().screen().set_safe_insets(c.insets.x, c.insets.y, c.insets.width, c.insets.height);
    ride_to_go();
    frame();
    const auto& items = t->engine().gui().draw_list().items;
    ASSERT_EQ(items.size(), 16u);
    for (const auto& item : items) {
      Rect s = item.screen_rect();
      EXPECT_NEAR(s.width, item.rect.width * c.scale, 1e-2) << "one scale";
      EXPECT_NEAR(s.height, item.rect.height * c.scale, 1e-2) << "one scale";
      EXPECT_NEAR(s.x, c.insets.x + item.rect.x * c.scale, 1e-2);
      EXPECT_GE(s.x, -0.01f);
      EXPECT_GE(s.y, -0.01f);
      EXPECT_LE(s.x_max(), static_cast<float>(c.w) + 0.01f);
      EXPECT_LE(s.y_max(), static_cast<float>(c.h) + 0.01f);
    }
    EXPECT_EQ(items[0].screen_rect(), (Rect{0, 0, static_cast<float>(c.w), 115 * c.scale}));  // the band
    const GuiDrawItem& pause = items[1];
    EXPECT_NEAR(pause.rect.x, 1182 + c.shift, 1e-2);  // kept at the right
    EXPECT_LE(pause.screen_rect().x_max(), static_cast<float>(c.w) - c.insets.width + 0.01f) << "clear of the notch";
    const Rect seen = pause.screen_rect();
    in().set_pointer({seen.x + seen.width / 2, static_cast<float>(c.h) - (seen.y + seen.height / 2)});
    in().press_pointer();
    frame();
    in().release_pointer();
    frame();
    EXPECT_TRUE(ctl().isgp);
    EXPECT_EQ(clock().time_scale(), 0);
  }
}

// The end screens show the run's results: the distance, the best with it, the flags of a flag
// mission, what ended a failed run, and NEW BEST when the ride raised the best.
TEST_F(Hud, EndScreensShowTheRunsResults) {
  struct Case {
    const char* what;
    uint64_t seed;  // 3 a distance mission, 9 a red one
    float best;     // stored before the run
    bool vr;
    std::function<void()> end;
    std::vector<std::string> texts;  // the results, in drawing order (once for each eye in VR)
  };
  auto meet = [this](const char* path) {
    return [this, path] { ctl().on_trigger_enter(*t->engine().world().find(path)->get_component<BoxCollider>()); };
  };
  auto creature = meet("Course/Segment2/Panda");
  auto last_hit = [this, meet] {
    ctl().taqat = 5;
    ctl().speed = 80;
    meet("Course/Segment1/MEP_Con_branch_1")();
  };
  auto complete = [this] { ctl().start_sequence("kuta_jeet_gya"); };
  const Case cases[] = {
      {"failed, short of the best",
       3,
       5,
       false,
       creature,
       {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "RAN INTO THE CREATURE"}},
      {"failed, a new best",
       3,
       0.1f,
       false,
       creature,
       {"DISTANCE", "0.3 Km", "BEST", "0.3 Km", "RAN INTO THE CREATURE", "NEW BEST"}},
      {"the bear's swipe",
       3,
       5,
       false,
       meet("Course/Segment1/Bear/Claws"),
       {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "CAUGHT BY THE BEAR"}},
      {"out of health", 3, 5, false, last_hit, {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "OUT OF HEALTH"}},
      {"off the course",
       3,
       5,
       false,
       meet("Course/Segment1/Finish1"),
       {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "LEFT THE COURSE"}},
      {"completed, a flag mission", 9, 5, false, complete, {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "FLAGS", "0 / 5"}},
      {"failed in VR, for each eye",
       3,
       5,
       true,
       creature,
       {"DISTANCE", "0.3 Km", "BEST", "5.0 Km", "RAN INTO THE CREATURE", "DISTANCE", "0.3 Km", "BEST", "5.0 Km",
        "RAN INTO THE CREATURE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_ride(ride(c.seed, 1, c.vr));
    t->engine().prefs().set_float("best", c.best);
    ride_to_go();
    ctl().dis = 0.3f;
    c.end();
    gui_passes();
    EXPECT_EQ(results(), c.texts);
  }
}

// The complete screen's results stand in the middle of its picture's lower board (y 456 to 768 at
// 1280 x 800), however many rows they take.
TEST_F(Hud, CompleteScreensResultsStandInTheMiddleOfTheBoard) {
  struct Case {
    const char* what;
    uint64_t seed;  // 3 a distance mission, 9 a red one
    float best;     // stored before the run
    size_t texts;   // the results' texts
  };
  const Case cases[] = {
      {"a distance mission", 3, 5, 4},
      {"a flag mission", 9, 5, 6},
      {"a new best", 3, 0.1f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_ride(ride(c.seed, 1, false));
    t->engine().prefs().set_float("best", c.best);
    ride_to_go();
    ctl().dis = 0.3f;
    ctl().start_sequence("kuta_jeet_gya");
    gui_passes();
    float top = 1e9f, bottom = -1e9f;
    size_t texts = 0;
    for (const auto& item : t->engine().gui().draw_list().items)
      if (item.kind == GuiDrawItem::Kind::Label && style_name(ctl(), item.style).starts_with("natija")) {
        top = std::min(top, item.rect.y);
        bottom = std::max(bottom, item.rect.y + item.rect.height);
        ++texts;
      }
    EXPECT_EQ(texts, c.texts);
    EXPECT_NEAR((top + bottom) / 2, 612, 4) << "from " << top << " to " << bottom;
  }
}

// The VR HUD belongs to the riding screen: hidden under the pause and end screens, so no stale
// values float over the faded view after a crash.
TEST_F(Hud, VrHudShowsOnlyWhileRiding) {
  start_ride(ride(3, 1, true));
  GameObject& canvas = *ctl().cnvs;
  EXPECT_FALSE(canvas.active_self());
  ride_to_go();
  EXPECT_TRUE(canvas.active_self());
  back_key();
  EXPECT_FALSE(canvas.active_self()) << "paused";
  ctl().enter(RunPhase::Riding);
  EXPECT_TRUE(canvas.active_self()) << "resumed";
  ctl().on_trigger_enter(*t->engine().world().find("Course/Segment2/Panda")->get_component<BoxCollider>());
  frame();
  EXPECT_FALSE(canvas.active_self()) << "failed";
}

TEST_F(Hud, NumberFormats) {
  struct Case {
    float taqat, dis, speed;
    const char *health, *distance, *simple_speed, *vr_speed;
  };
  // The speed shown is a third of the controller's: 80 / 3 = 26.67 reads "27Km/h" in Simple and
  // "26.7 Km/h" in VR. The last row's 4.5 / 3 = 1.5 is a tie only where no decimal is shown, and
  // goes to 2.
  const Case cases[] = {
      {100, 1.26f, 80, "100%", "1.3 Km", "27Km/h", "26.7 Km/h"},
      {-12.3f, 0.04f, 0, "-12%", "0.0 Km", "0Km/h", "0.0 Km/h"},
      {57.6f, 12.0f, 85, "58%", "12.0 Km", "28Km/h", "28.3 Km/h"},
      // Just short of the distance origin, and a hurdle taken after death: no "-0".
      {-0.3f, -0.038f, 2, "0%", "0.0 Km", "1Km/h", "0.7 Km/h"},
      // Halfway between two shown values, as printf rounds: to the even one.
      {2.5f, 0.25f, 4.5f, "2%", "0.2 Km", "2Km/h", "1.5 Km/h"},
  };
  for (bool vr : {false, true}) {
    start_ride(ride(3, 1, vr));
    ride_to_go();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.health) + (vr ? " (VR)" : " (Simple)"));
      controller& k = ctl();
      k.taqat = c.taqat;
      k.dis = c.dis;
      k.speed = c.speed;
      gui_passes();
      if (vr) {
        EXPECT_EQ(k.health_txt->text, c.health);
        EXPECT_EQ(k.dis_txt->text, c.distance);
        EXPECT_EQ(k.speed_txt->text, c.vr_speed);
        EXPECT_TRUE(drawn().empty());
      } else {
        EXPECT_EQ(drawn(), kBand + simple_hud(c.distance, c.health, c.simple_speed));
      }
    }
  }
}

TEST_F(Hud, VrCanvasTextsCarryTheRunAndOnlyItsOwnMission) {
  struct Case {
    MissionKind mode;
    const char *red, *blue, *dis;
  };
  const Case cases[] = {{MissionKind::Distance, "", "", "2 Km"},
                        {MissionKind::BlueFlags, "", "1 / 3", ""},
                        {MissionKind::RedFlags, "2 / 5", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    start_ride(ride(3, 4, true));
    ride_to_go();
    controller& k = ctl();
    // Earlier frames may have filled these texts for the mission the ride started with, and a
    // leftover could be taken for the case's own result.
    for (auto* text : {&k.msn_red_txt, &k.msn_blue_txt, &k.msn_dis_txt}) (*text)->text = "";
    k.mode = c.mode;
    k.target = 2;
    // Counts and targets of both colours are set in every case, so a text that ignored the
    // mission's kind would have something to show.
    k.red_count = 2;
    k.target_red = 5;
    k.blue_count = 1;
    k.target_blue = 3;
    k.speed = 80;
    k.dis = 0.5f;
    // This tie goes up to the even 86, where 2.5 in the number formats goes down to 2.
    k.taqat = 85.5f;
    gui_passes();
    EXPECT_EQ(k.lvl_txt->text, "4");
    EXPECT_EQ(k.speed_txt->text, "26.7 Km/h");
    EXPECT_EQ(k.dis_txt->text, "0.5 Km");
    EXPECT_EQ(k.health_txt->text, "86%");
    EXPECT_EQ(k.msn_red_txt->text, c.red);
    EXPECT_EQ(k.msn_blue_txt->text, c.blue);
    EXPECT_EQ(k.msn_dis_txt->text, c.dis);
  }
}

// Forwards to the engine's GUI and notes every call with the pass it came in.
class RecordingGui : public Gui {
 public:
  struct Call {
    int pass;  // counts the controller's on_gui runs
    Rect rect;
    bool clicked = false;
  };
  explicit RecordingGui(Gui& real) : real_(real) {}
  const Mat4& matrix() const override { return real_.matrix(); }
  void set_matrix(const Mat4& m) override {
    ++pass_;  // the controller sets it first thing in each pass
    real_.set_matrix(m);
  }
  Rect safe_area() const override { return real_.safe_area(); }
  GuiEventType event_type() const override { return real_.event_type(); }
  Key event_key() const override { return real_.event_key(); }
  void draw_texture(const Rect& r, const std::shared_ptr<Texture>& tex) override {
    calls.push_back({pass_, r});
    real_.draw_texture(r, tex);
  }
  void label(const Rect& r, std::string_view text, const GuiStyle& s) override {
    calls.push_back({pass_, r});
    real_.label(r, text, s);
  }
  using Gui::button;
  bool button(const Rect& r, std::string_view text, const GuiStyle& s, std::string_view id) override {
    bool clicked = real_.button(r, text, s, id);
    calls.push_back({pass_, r, clicked});
    return clicked;
  }
  std::vector<Call> calls;

 private:
  // Not owned: the wrapped GUI has to outlive the recorder.
  Gui& real_;
  int pass_ = 0;
};

TEST_F(Hud, PauseButtonActsInItsPassAndThatPassStillDrawsTheHud) {
  start_ride();
  ride_to_go();
  frame();
  RecordingGui recorder(t->engine().gui());
  Gui* engine_gui = t->engine().services().gui;
  t->engine().services().gui = &recorder;
  in().set_pointer({1247, 800 - 45});
  in().press_pointer();
  frame();
  EXPECT_FALSE(ctl().isgp);  // a press alone does nothing
  in().release_pointer();
  frame();
  t->engine().services().gui = engine_gui;

  auto click = std::find_if(recorder.calls.begin(), recorder.calls.end(), [](const auto& c) { return c.clicked; });
  ASSERT_NE(click, recorder.calls.end());
  EXPECT_EQ(click->rect, (Rect{1182, 14, 84, 84}));
  List rest;
  for (auto it = click + 1; it != recorder.calls.end() && it->pass == click->pass; ++it)
    rest.push_back({'?', it->rect, ""});
  List expected;
  for (const Drawn& d : simple_hud("", "", "")) expected.push_back({'?', d.rect, ""});
  expected.erase(expected.begin());  // the pause button itself
  EXPECT_EQ(rest, expected);
  // Paused at once; the same frame's repaint shows the pause screen.
  EXPECT_TRUE(ctl().isgp);
  EXPECT_EQ(clock().time_scale(), 0);
  EXPECT_EQ(drawn(), kBand + kPause);
}

TEST_F(Hud, ControlsUnderTheLoadingOverlayDoNothing) {
  start_ride();
  ride_to_go();
  back_key();
  ASSERT_TRUE(ctl().isgp);
  // The middle of the resume button at {1070, 540, 90, 80}: 1070 + 45 and 540 + 40.
  tap({1115, 580});  // resume
  ASSERT_TRUE(ctl().isloading);
  seconds(1);
  tap({1115, 580});  // under the overlay now
  seconds(1.6);      // the resume's 2.5 s are over
  ASSERT_FALSE(ctl().isgp);
  EXPECT_EQ(clock().time_scale(), 1);
  // Paused again: no leftover resume from the hidden tap lets the game go on by itself.
  back_key();
  // A resume taken from the hidden tap, about 1 s after the first, would be due at about 3.5 s.
  // The second pause begins at about 2.6 s and this wait reaches 4.1 s, so such a resume would
  // have shown by now.
  seconds(1.5);
  EXPECT_TRUE(ctl().isgp);
  EXPECT_EQ(clock().time_scale(), 0);
}

// In VR the overlay is seen in front of each eye: a tap on either eye's resume button resumes, and
// one where the flat screen would have it does nothing.
TEST_F(Hud, VrPauseControlsActWhereEitherEyeShowsThem) {
  struct Case {
    const char* where;
    int eye;  // -1: the flat screen's place
    bool resumes;
  };
  for (Case c : {Case{"the left eye", 0, true}, Case{"the right eye", 1, true}, Case{"the flat place", -1, false}}) {
    SCOPED_TRACE(c.where);
    start_ride(ride(3, 1, true));
    ride_to_go();
    back_key();
    ASSERT_TRUE(ctl().isgp);
    auto layout = t->engine().stereo_screen().layout();
    // Has to hold before layout is dereferenced in the tap below.
    ASSERT_TRUE(layout);
    const Vec2 resume{1115, 580};  // the button's middle
    tap(c.eye < 0 ? resume : layout->seen_point(c.eye, resume));
    // isloading is the first sign of a resume: it rises with the tap, while isgp stays set until
    // the wait is over.
    EXPECT_EQ(ctl().isloading, c.resumes);
  }
}

TEST_F(Hud, VrGameOverCountsTheRestartDown) {
  start_ride(ride(3, 1, true));
  ride_to_go();
  // The sequence is left to run on its own clock, because the numbers themselves are tested here;
  // the screen test enters the phase by hand and fixes tame instead.
  ctl().start_sequence("game_over");
  const Rect left{160, 580, 40, 20}, right{800, 580, 40, 20};
  struct Sample {
    double at;  // seconds after the failure
    const char* text;
  };
  // The start countdown's clock, then 3 until the restart countdown begins at 1.8 s, then down.
  const Sample samples[] = {
      {0.1, "STARTING IN 6"}, {1.0, "STARTING IN 3"}, {2.5, "STARTING IN 2"}, {3.5, "STARTING IN 1"}};
  double now = 0;
  for (const auto& s : samples) {
    // Sample times count from the failure, so only the difference is waited: 0.1, 0.9, 1.5 and 1.0
    // s.
    seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(label_at(left), s.text);
    EXPECT_EQ(label_at(right), s.text);
  }
  // This reaches 4.0 s after the failure. Counting 3 down from 1.8 s gives 3 - 0.7 = 2.3 at 2.5 s,
  // 1.3 at 3.5 s and 0.8 now.
  seconds(0.5);  // reloaded below 1: a new run's mission screen
  EXPECT_FALSE(ctl().isgo);
  EXPECT_EQ(label_at(left), "(none)");
}

}  // namespace
}  // namespace sw::test
