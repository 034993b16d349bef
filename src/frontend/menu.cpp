/*
 * Drives the main menu: button handlers and the Escape key move between panels by switching game
 * objects on and off, and the open panel is read back from those active flags, not from a
 * variable. Sound, motion and the chosen mode live in prefs, and the Check methods redraw the
 * buttons from there after a change. Choosing a mode goes through start_run, which stores it and
 * starts the lod_lvl sequence that cues ads and then loads the ride scene. Ads and analytics both
 * depend on a controller that update looks up, and are skipped while there is none.
 */
#include "frontend/menu.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "ads/ads_controller.h"
#include "ads/custom_events.h"
#include "game/object_names.h"
#include "game/pref_keys.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/records.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace sw {

namespace {
constexpr int kSimpleMode = 0, kVrMode = 1;
constexpr int kRideScene = 1;
// An empty reference is skipped, so a panel left unassigned does no harm to the handlers that
// switch it.
void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->set_active(shown);
}
// An empty reference counts as hidden, which lets the Escape chain in update pass over it.
bool shown(const Ref<GameObject>& o) { return o && o->active_self(); }
// The ride's static level, reached through the registry so the menu needs no ride header.
void set_ride_level(const Registry& registry, int32_t level) {
  // Matched by name, so without such a static nothing is written and nothing is reported. The kind
  // test has to stay with the cast, since the address is untyped.
  for (const auto& s : registry.statics())
    if (s.name == "controller.level" && s.type->kind == Kind::Int) *static_cast<int32_t*>(s.address) = level;
}
}  // namespace

// The strings are separate from the C++ names: renaming a member does not change the name it is
// registered under.
void menu::describe(TypeBuilder<menu>& t) {
  t.field("ads", &menu::ads)
      .field("asource", &menu::asource)
      .field("mclik", &menu::mclik)
      .field("MenuPopUp", &menu::MenuPopUp)
      .field("ModePopUp", &menu::ModePopUp)
      .field("Loading", &menu::Loading)
      .field("LoadingVr", &menu::LoadingVr)
      .field("ExitPopUp", &menu::ExitPopUp)
      .field("PrivacyPolicy", &menu::PrivacyPolicy)
      .field("SoundBtn", &menu::SoundBtn)
      .field("MorePopUp", &menu::MorePopUp)
      .field("BestDistance", &menu::BestDistance)
      .field("RecordsPopUp", &menu::RecordsPopUp)
      .field("RecordRanks", &menu::RecordRanks)
      .field("RecordDistances", &menu::RecordDistances)
      .field("RecordLevels", &menu::RecordLevels)
      .field("RecordModes", &menu::RecordModes)
      .field("RecordDates", &menu::RecordDates)
      .field("RecordsEmpty", &menu::RecordsEmpty)
      .field("MotionBtn", &menu::MotionBtn)
      .field("storeHost", &menu::storeHost)
      .field("developerId", &menu::developerId)
      .method("OnClickPlay", &menu::OnClickPlay)
      .method("OnClickPrivacy", &menu::OnClickPrivacy)
      .method("PrivacyBack", &menu::PrivacyBack)
      .method("OnClickSimpleMode", &menu::OnClickSimpleMode)
      .method("OnClickVrMode", &menu::OnClickVrMode)
      .method("OnClickSound", &menu::OnClickSound)
      .method("OnClickMotion", &menu::OnClickMotion)
      .method("OnExit", &menu::OnExit)
      .method("Yes", &menu::Yes)
      .method("No", &menu::No)
      .method("MoreGame", &menu::MoreGame)
      .method("OnClickRecords", &menu::OnClickRecords)
      .method("RecordsBack", &menu::RecordsBack)
      .method("CheckSound", &menu::CheckSound)
      .method("lod_lvl", &menu::lod_lvl);
}

void menu::start() {
  time().set_time_scale(1);
  // Replaces any value the field held with this object's own source; start_run copes with there
  // being none.
  asource = Ref<AudioSource>(game_object().get_component<AudioSource>());
  CheckSound();
  CheckMotion();
  ShowBest();
}

void menu::update() {
  // Looked up again each frame until a controller is found, so the menu can start before the ads
  // manager exists.
  if (!ads) {
    if (GameObject* manager = scenes().find(object_name::ads_manager))
      ads = Ref<AdsController>(manager->get_component<AdsController>());
  }
  if (!input().key_up(Key::Escape)) return;
  // At most one panel closes per key release. MorePopUp is tested first and leaves the other
  // panels alone, so with the menu still active beneath it, Escape closes the popup and does not
  // reach OnExit.
  if (shown(MorePopUp)) {
    show(MorePopUp, false);
  } else if (shown(ModePopUp)) {
    show(ModePopUp, false);
    show(MenuPopUp, true);
  } else if (shown(PrivacyPolicy)) {
    PrivacyBack();
  } else if (shown(RecordsPopUp)) {
    RecordsBack();
  } else if (shown(MenuPopUp)) {
    OnExit();
  }
}

void menu::OnClickPlay() {
  show(MenuPopUp, false);
  show(ModePopUp, true);
}

void menu::OnClickPrivacy() {
  show(MenuPopUp, false);
  show(PrivacyPolicy, true);
}

void menu::PrivacyBack() {
  show(PrivacyPolicy, false);
  show(MenuPopUp, true);
}

void menu::OnClickRecords() {
  // Filled on each opening, so the table reflects the records as they are now.
  ShowRecords();
  show(MenuPopUp, false);
  show(RecordsPopUp, true);
}

void menu::RecordsBack() {
  show(RecordsPopUp, false);
  show(MenuPopUp, true);
}

void menu::ShowRecords() {
  std::string ranks, distances, levels, modes, dates;
  int rank = 0;
  for (const RideRecord& r : records().longest()) {
    char line[48];
    // Separates rows without a trailing newline: the first row gets an empty prefix and rank 1,
    // the second a newline and rank 2. Each column is one text, so every record must add exactly
    // one line to all five or the rows drift apart.
    const char* end = rank++ ? "\n" : "";
    ranks += end + std::to_string(rank);
    std::snprintf(line, sizeof line, "%.1f Km", static_cast<double>(r.distance));
    distances += end + std::string(line);
    levels += end + std::to_string(r.level);
    modes += end + std::string(r.mode ? "VR" : "SIMPLE");
    // The player's own calendar day.
    std::time_t t = static_cast<std::time_t>(r.date);
    // If the date can't be converted or formatted, a dash takes its place and keeps the column
    // aligned.
    std::tm day{};
    if (localtime_r(&t, &day) && std::strftime(line, sizeof line, "%Y-%m-%d", &day))
      dates += end + std::string(line);
    else
      dates += end + std::string("-");
  }
  for (auto [text, value] : {std::pair{&RecordRanks, &ranks},
                             {&RecordDistances, &distances},
                             {&RecordLevels, &levels},
                             {&RecordModes, &modes},
                             {&RecordDates, &dates}})
    if (Text* t = text->get()) t->text = *value;
  // After the loop rank equals the number of rows, so the notice shows just for an empty list.
  if (Text* t = RecordsEmpty.get()) t->game_object().set_active(rank == 0);
}

void menu::OnClickSimpleMode() { start_run(kSimpleMode); }
void menu::OnClickVrMode() { start_run(kVrMode); }

void menu::start_run(int mode) {
  // Stored before the sequence starts, because lod_lvl takes the mode from the pref, not from an
  // argument.
  prefs().set_int(pref::mudu, mode);
  set_ride_level(*services().registry, 1);
  if (asource) asource->play_one_shot(mclik);
  show(mode == kVrMode ? LoadingVr : Loading, true);
  OnAnalyticsEvents(mode == kVrMode ? "VrMode" : "SimpleMode");
  start_sequence(lod_lvl());
}

Sequence menu::lod_lvl() {
  // The waits add up: banners are hidden at once, the interstitial is cued after 1 second and the
  // ride loads after 4, whether or not an ad appeared.
  ShowAds(prefs().get_int(pref::mudu, 0) == kVrMode ? MenuAdCue::HideBanners : MenuAdCue::HideBigBanner);
  co_await seconds(1);
  ShowAds(MenuAdCue::Interstitial);
  co_await seconds(3);
  scenes().load(kRideScene);
}

void menu::OnClickSound() {
  prefs().set_int(pref::sound, prefs().get_int(pref::sound, 0) == 0 ? 1 : 0);
  CheckSound();
}

void menu::CheckSound() {
  // The pref holds "off": 0, also the default when nothing is stored, means sound on. Off disables
  // the button's image, shows its first child and sets the listener volume to 0.
  bool off = prefs().get_int(pref::sound, 0) != 0;
  if (GameObject* button = SoundBtn.get()) {
    if (auto* image = button->get_component<Image>()) image->set_enabled(!off);
    if (button->transform().child_count() > 0) button->transform().child(0).game_object().set_active(off);
  }
  audio().set_listener_volume(off ? 0.0f : 1.0f);
}

void menu::OnClickMotion() {
  prefs().set_int(pref::reduce_motion, prefs().get_int(pref::reduce_motion, 0) == 0 ? 1 : 0);
  CheckMotion();
}

void menu::CheckMotion() {
  GameObject* button = MotionBtn.get();
  if (!button) return;
  if (auto* label = button->get_component_in_children<Text>())
    label->text = prefs().get_int(pref::reduce_motion, 0) ? "LESS MOTION: ON" : "LESS MOTION: OFF";
}

void menu::ShowBest() {
  GameObject* panel = BestDistance.get();
  if (!panel) return;
  float best = prefs().get_float(pref::best, 0);
  // With no best distance stored the value reads as 0 and the panel stays hidden.
  panel->set_active(best > 0);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f Km", static_cast<double>(best));
  if (auto* value = panel->get_component_in_children<Text>()) value->text = text;
}

void menu::OnExit() {
  // The banners hidden here come back in No, when the player stays.
  ShowAds(MenuAdCue::HideBanners);
  ShowAds(MenuAdCue::FallbackAd);
  show(ExitPopUp, true);
  show(MenuPopUp, false);
}

void menu::Yes() { app().quit(); }

void menu::No() {
  show(ExitPopUp, false);
  show(MenuPopUp, true);
  ShowAds(MenuAdCue::ShowBanners);
}

std::string menu::developer_page() const { return "https://" + storeHost + "/store/apps/dev?id=" + developerId; }

void menu::MoreGame() { app().open_url(developer_page()); }

void menu::ShowAds(int type) {
  // Logged before the controller is tested, so a cue leaves a trace even when no ad service is
  // there to perform it.
  log().info("Ads type....  " + std::to_string(type));
  if (AdsController* service = ads.get()) perform(static_cast<MenuAdCue>(type), *service);
}

void menu::OnAnalyticsEvents(const std::string& type) {
  AdsController* service = ads.get();
  if (!service) return;
  // Events go to a component on the controller's own object; if either is missing, the event is
  // dropped.
  if (auto* events = service->game_object().get_component<CustomEvents>()) events->CustomEvent(type);
}

}  // namespace sw
