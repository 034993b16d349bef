/*
 * Loads the real menu scene in a headless engine and checks what its buttons, the back key and
 * direct calls on the menu component do. A test builds a MenuFixture, which stores preferences,
 * optionally installs the ads sandbox, loads scene 0 and runs a frame, in that order. Input then
 * goes in as object messages, key presses or method calls. Results are read back from active
 * panels, preferences, the log, the audio device, the ads sandbox and the engine's state. The log
 * and the one-shot list build up over a fixture's life, so expected lists cover everything since
 * it was made.
 */
#include "frontend/menu.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/records_store.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "sdk/ads_sandbox.h"
#include "sdk/install.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// The real menu scene, loaded headless.
struct MenuFixture {
  explicit MenuFixture(int stored_sound = -1, bool ads_sandbox = false, float stored_best = 0)
      : t(test::TestEngineOptions{.real_assets = true}) {
    // A negative value writes nothing, so the default covers a menu with no "sound" key at all. A
    // stored 0 is a different case and is written. This has to come before load_scene for the menu
    // to start from it.
    if (stored_sound >= 0) t.engine().services().prefs->set_int("sound", stored_sound);
    if (stored_best != 0) t.engine().services().prefs->set_float("best", stored_best);
    if (ads_sandbox) install_sdk_stand_ins(t.engine(), {});
    // The member's default value is already set here, because member initialisers run before the
    // constructor's body.
    t.engine().registry().add_static("controller.level", &stand_in_level);
    EXPECT_TRUE(t.engine().load_scene(0));
    t.frames(1);
    m = t.world().find("Menu")->get_component<menu>();
  }
  // The name is a path below Canvas, so "MenuPopUp/BestDistance" works too. It must exist, since
  // the result is dereferenced unchecked. Hidden panels are found as well, which the checks for
  // closed panels rely on.
  GameObject& panel(const std::string& name) { return t.world().find("Canvas")->transform().find(name)->game_object(); }
  bool shown(const std::string& name) { return panel(name).active_self(); }
  // The script's `click OBJECT`.
  void click(const std::string& name) {
    GameObject* o = t.world().find(name);
    // A fatal assertion leaves only this function: the calling test is marked failed but runs on.
    ASSERT_NE(o, nullptr) << name;
    o->send_message("click");
  }
  // Holds the key for one frame and then runs another with it released, so that a second call
  // counts as a new press.
  void back_key() {
    t.engine().input().press_key(Key::Escape);
    t.frames(1);
    t.engine().input().release_key(Key::Escape);
    t.frames(1);
  }
  std::vector<std::string> ad_lines() {
    std::vector<std::string> out;
    for (const auto& m : t.log().messages())
      if (m.starts_with("Ads type....  ")) out.push_back(m);
    return out;
  }
  // The cast to a reference throws std::bad_cast if the engine runs on another kind of device.
  HeadlessAudioDevice& audio_device() { return dynamic_cast<HeadlessAudioDevice&>(t.engine().audio().device()); }
  test::TestEngine t;
  menu* m = nullptr;
  int32_t stand_in_level = 1;  // the ride's static level where the ride is not registered
  // The first registry entry with this name wins. Its address is untyped, so the cast holds only
  // while the level is registered as an int32_t.
  int32_t& ride_level() {
    for (const auto& s : t.engine().registry().statics())
      if (s.name == "controller.level") return *static_cast<int32_t*>(s.address);
    return stand_in_level;
  }
};

TEST(menu, BackKeyActsOnTheTopmostPanelOnly) {
  struct Case {
    std::vector<std::string> shown_before;
    std::vector<std::string> shown_after;
    std::vector<std::string> ad_lines;
  };
  // The order matters: the panels found open are collected in this order and compared as a vector,
  // so shown_after must list its names the same way.
  const std::vector<std::string> all = {"MenuPopUp", "ModePopUp",     "Loading",  "LoadingVr",
                                        "ExitPopUp", "PrivacyPolicy", "MorePopUp"};
  // In the first row three panels are open and one press closes MorePopUp alone. In the third, the
  // press swaps ModePopUp for MenuPopUp and leaves Loading up. From MenuPopUp it opens ExitPopUp
  // and logs cues 2 and 6.
  const Case cases[] = {
      {{"MenuPopUp", "ModePopUp", "MorePopUp"}, {"MenuPopUp", "ModePopUp"}, {}},
      {{"ModePopUp"}, {"MenuPopUp"}, {}},
      {{"ModePopUp", "Loading"}, {"MenuPopUp", "Loading"}, {}},
      {{"PrivacyPolicy"}, {"MenuPopUp"}, {}},
      {{"MenuPopUp"}, {"ExitPopUp"}, {"Ads type....  2", "Ads type....  6"}},
      {{"ExitPopUp"}, {"ExitPopUp"}, {}},
      {{"LoadingVr"}, {"LoadingVr"}, {}},
  };
  for (const auto& c : cases) {
    MenuFixture f;
    // Sets the listed panels both ways, so whatever the scene opened at load does not leak into
    // the case.
    for (const auto& p : all)
      f.panel(p).set_active(std::find(c.shown_before.begin(), c.shown_before.end(), p) != c.shown_before.end());
    f.back_key();
    std::vector<std::string> after;
    for (const auto& p : all)
      if (f.shown(p)) after.push_back(p);
    EXPECT_EQ(after, c.shown_after) << c.shown_before.front();
    EXPECT_EQ(f.ad_lines(), c.ad_lines) << c.shown_before.front();
  }
}

TEST(menu, ChoosingAModeLoadsTheRideFourSecondsLater) {
  struct Case {
    std::string button, loading;
    int mudu;
    std::string first_cue;
  };
  for (const auto& c :
       {Case{"SimpleModeBtn", "Loading", 0, "Ads type....  3"}, Case{"VrModeBtn", "LoadingVr", 1, "Ads type....  2"}}) {
    SCOPED_TRACE(c.button);
    MenuFixture f;
    f.ride_level() = 7;
    f.click("PlayBtn");
    EXPECT_FALSE(f.shown("MenuPopUp"));
    EXPECT_TRUE(f.shown("ModePopUp"));
    f.t.frames(1);
    double clicked = f.t.engine().clock().time();
    f.click(c.button);
    EXPECT_EQ(f.t.engine().services().prefs->get_int("mudu", -1), c.mudu);
    EXPECT_EQ(f.ride_level(), 1);
    EXPECT_TRUE(f.shown(c.loading));
    EXPECT_TRUE(f.shown("ModePopUp"));  // the loading panel lies over it
    // The count covers both clicks, so PlayBtn must have played no one-shot. It is fatal because
    // the next line indexes the list.
    ASSERT_EQ(f.audio_device().one_shots().size(), 1u);
    EXPECT_EQ(f.audio_device().one_shots()[0].clip, "sounds/click.ogg");
    EXPECT_EQ(f.ad_lines(), std::vector<std::string>{c.first_cue});
    f.t.seconds(1.0);
    EXPECT_EQ(f.ad_lines(), (std::vector<std::string>{c.first_cue, "Ads type....  0"}));
    // Back key during loading shows the main panel beneath but does not stop the loading.
    f.back_key();
    EXPECT_TRUE(f.shown("MenuPopUp"));
    while (f.t.world().active_name() == "menu" && f.t.engine().clock().time() < clicked + 5) f.t.frames(1);
    // The loop above gives up five seconds after the click, so a ride that never loads fails here
    // instead of hanging the test.
    EXPECT_EQ(f.t.world().active_name(), "ride");
    // The tolerance is 0.025 s, a frame and a half at 60 frames a second.
    EXPECT_NEAR(f.t.engine().clock().time() - clicked, 4.0, 1.5 / 60);
  }
}

TEST(menu, SoundToggleAndCheckSound) {
  {
    MenuFixture f;  // nothing stored: sound on
    GameObject& button = *f.t.world().find("SoundBtn");
    auto& image = *button.get_component<Image>();
    GameObject& mark = button.transform().child(0).game_object();
    EXPECT_TRUE(image.enabled());
    EXPECT_FALSE(mark.active_self());
    EXPECT_FLOAT_EQ(f.t.engine().audio().listener_volume(), 1);
    f.click("SoundBtn");
    // The stored value is inverted: 1 means muted. The fallback of -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(f.t.engine().services().prefs->get_int("sound", -1), 1);
    EXPECT_FALSE(image.enabled());
    EXPECT_TRUE(mark.active_self());
    EXPECT_FLOAT_EQ(f.t.engine().audio().listener_volume(), 0);
    // Muted, the mode click still plays, at volume 0.
    f.click("PlayBtn");
    f.click("SimpleModeBtn");
    ASSERT_EQ(f.audio_device().one_shots().size(), 1u);
    EXPECT_FLOAT_EQ(f.audio_device().one_shots()[0].effective(), 0);
    f.m->OnClickSound();
    EXPECT_EQ(f.t.engine().services().prefs->get_int("sound", -1), 0);
    EXPECT_TRUE(image.enabled());
    EXPECT_FALSE(mark.active_self());
    EXPECT_FLOAT_EQ(f.t.engine().audio().listener_volume(), 1);
  }
  MenuFixture f(5);  // any non-zero value means off; a toggle stores 0
  EXPECT_FALSE(f.t.world().find("SoundBtn")->get_component<Image>()->enabled());
  EXPECT_FLOAT_EQ(f.t.engine().audio().listener_volume(), 0);
  f.m->OnClickSound();
  EXPECT_EQ(f.t.engine().services().prefs->get_int("sound", -1), 0);
}

TEST(menu, TheBestRideIsOnTheMenuOnceThereIsOne) {
  struct Case {
    float best;
    const char* shown;  // null: no panel
  };
  // The 0 row stores nothing, as the fixture skips it, while -1 is really stored; neither shows
  // the panel. 12.96 rounds up to "13.0 Km", and 2.0082939 keeps its zero as "2.0 Km".
  const Case cases[] = {{0, nullptr}, {-1, nullptr}, {2.0082939f, "2.0 Km"}, {12.96f, "13.0 Km"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    MenuFixture f(-1, false, c.best);
    GameObject& best = f.panel("MenuPopUp/BestDistance");
    EXPECT_EQ(best.active_self(), c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(best.get_component_in_children<Text>()->text, c.shown);
    }
  }
}

TEST(menu, ExitConfirmationAndStoreLink) {
  MenuFixture f;
  f.click("ExitBtn");
  EXPECT_TRUE(f.shown("ExitPopUp"));
  EXPECT_FALSE(f.shown("MenuPopUp"));
  f.click("NoBtn");
  EXPECT_FALSE(f.shown("ExitPopUp"));
  EXPECT_TRUE(f.shown("MenuPopUp"));
  // ExitBtn accounts for cues 2 and 6, NoBtn for cue 1.
  EXPECT_EQ(f.ad_lines(), (std::vector<std::string>{"Ads type....  2", "Ads type....  6", "Ads type....  1"}));
  f.m->ShowAds(4);
  f.m->ShowAds(-1);
  EXPECT_EQ(f.ad_lines().back(), "Ads type....  -1");

  f.click("MoreBtn");
  EXPECT_TRUE(f.shown("MorePopUp"));
  f.click("MoreGameBtn");
  const auto& urls = f.t.engine().app().opened_urls();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(urls[0].starts_with("https://"));
  EXPECT_NE(urls[0].find("/store/apps/dev?id="), std::string::npos);
  EXPECT_TRUE(f.shown("MenuPopUp"));

  f.click("ExitBtn");
  f.click("YesBtn");
  EXPECT_TRUE(f.t.engine().quit_requested());
}

TEST(menu, EachAdCueAsksTheAdsServiceForItsOwnOperations) {
  struct Case {
    std::vector<int> cues;
    bool banner, big_banner;  // on screen afterwards
    std::string full_screen;  // network of the full-screen ad on screen afterwards, if any
  };
  // Both banners are up at the start. Cue 2 takes both down, cue 3 only the big one, and cue 1
  // after 2 brings both back. The last row hides them first, so that a banner brought up by 4, 5,
  // -1 or 7 would show.
  const Case cases[] = {
      {{0}, true, true, AdsSandbox::kNetwork},
      {{2}, false, false, ""},
      {{3}, true, false, ""},
      {{2, 1}, true, true, ""},
      {{6}, true, true, AdsSandbox::kFallbackNetwork},
      {{2, 4, 5, -1, 7}, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cues));
    MenuFixture f(-1, true);
    f.t.seconds(1.6);  // the start-up ads have loaded, both banners are up
    auto& sandbox = dynamic_cast<AdsSandbox&>(*f.t.engine().services().ads);
    // Full-screen ads are left out, so one of a matching size cannot pass for a banner.
    auto on_screen = [&](AdSize size) {
      for (const auto& ad : sandbox.on_screen())
        if (!ad.full_screen && ad.size == size) return true;
      return false;
    };
    // Fatal, because the rows expecting no banner would prove nothing if none had been up.
    ASSERT_TRUE(on_screen(AdSize::banner()) && on_screen(AdSize::medium_rectangle()));
    for (int cue : c.cues) f.m->ShowAds(cue);
    EXPECT_EQ(on_screen(AdSize::banner()), c.banner);
    EXPECT_EQ(on_screen(AdSize::medium_rectangle()), c.big_banner);
    std::string full_screen;
    for (const auto& ad : sandbox.on_screen())
      if (ad.full_screen) full_screen = ad.network;
    EXPECT_EQ(full_screen, c.full_screen);
  }
}

// RECORDS opens the table of the longest rides, with what each ride was; BACK and the back key
// return to the main panel.
TEST(menu, RecordsShowTheLongestRidesAndGoBack) {
  MenuFixture f;
  auto text = [&](const char* column) {
    return f.t.world().find(std::string("Canvas/RecordsPopUp/") + column)->get_component<Text>()->text;
  };
  f.click("Canvas/MenuPopUp/RecordsBtn");
  EXPECT_TRUE(f.shown("RecordsPopUp"));
  EXPECT_FALSE(f.shown("MenuPopUp"));
  EXPECT_TRUE(f.shown("RecordsPopUp/Empty")) << "before the first ride";
  f.back_key();
  EXPECT_TRUE(f.shown("MenuPopUp"));
  EXPECT_FALSE(f.shown("RecordsPopUp"));

  // Set before the rides are entered, so that their dates do not depend on the day the test runs.
  f.t.engine().records().set_clock([] { return int64_t{1'767'225'600}; });  // 2026-01-01 00:00 UTC
  // The shorter ride goes in first, so the expected order shows that the table sorts by distance.
  // The arguments appear there as distance, level and mode: 1.25, 1, 0 reads "1.2 Km", "1",
  // "SIMPLE".
  f.t.engine().records().enter(1.25f, 1, 0);
  f.t.engine().records().enter(7.5f, 4, 1);
  f.click("Canvas/MenuPopUp/RecordsBtn");
  EXPECT_FALSE(f.shown("RecordsPopUp/Empty"));
  EXPECT_EQ(text("Ranks"), "1\n2");
  EXPECT_EQ(text("Distances"), "7.5 Km\n1.2 Km");
  EXPECT_EQ(text("Levels"), "4\n1");
  EXPECT_EQ(text("Modes"), "VR\nSIMPLE");
  // Compares only the length, 21 characters for two dates and a line break, so the test does not
  // depend on which day is printed.
  EXPECT_EQ(text("Dates").size(), std::string("2026-01-01\n2026-01-01").size());
  f.click("Canvas/RecordsPopUp/RecordsBackBtn");
  EXPECT_TRUE(f.shown("MenuPopUp"));
  EXPECT_FALSE(f.shown("RecordsPopUp"));
}

}  // namespace
}  // namespace sw
