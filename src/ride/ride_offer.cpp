/*
 * Shows the ride held in RideBook as one of two panels, a refusal or an offer, and turns the
 * player's choice into RideBook::plan. The panels are drawn from RideBook's statics, so closing
 * one clears its static first and then calls show_panels again. Watching loads the ride scene from
 * here through a sequence, while racing leaves that to the menu's object.
 */
#include "ride/ride_offer.h"

#include "ads/ads_controller.h"
#include "game/object_names.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ride/ride_ad_cues.h"
#include "ride/ride_book.h"
#include "ride/ride_words.h"

namespace sw {

namespace {
constexpr int kRideScene = 1;
constexpr double kLoadingSeconds = 1;  // the loading screen is seen before the replay's first frame

void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->set_active(shown);
}
}  // namespace

void ride_offer::describe(TypeBuilder<ride_offer>& t) {
  t.field("offer", &ride_offer::offer)
      .field("about", &ride_offer::about)
      .field("refusal", &ride_offer::refusal)
      .field("reason", &ride_offer::reason)
      .field("menu_panel", &ride_offer::menu_panel)
      .field("loading", &ride_offer::loading)
      .field("menu", &ride_offer::menu)
      .method("OnClickWatch", &ride_offer::OnClickWatch)
      .method("OnClickRace", &ride_offer::OnClickRace)
      .method("OnClickCloseOffer", &ride_offer::OnClickCloseOffer)
      .method("OnClickCloseRefusal", &ride_offer::OnClickCloseRefusal);
}

void ride_offer::start() {
  RideBook::plan = {};
  show_panels();
}

// The refusal first: it is about the ride handed in last.
void ride_offer::show_panels() {
  const bool refused = !RideBook::refusal.empty();
  const bool offered = !refused && RideBook::offered;
  if (reason) reason->text = RideBook::refusal;
  if (offered && about) {
    const RideResult& r = RideBook::offered->result;
    // A completed ride reads "Level 3: Ride 2 Km" over "Mission done in 1:12", any other "Rode 1.9
    // Km in 0:54".
    about->text = "Level " + std::to_string(RideBook::offered->course.level) + ": " + mission_words(r) + "\n" +
                  (r.end == RideEnd::Completed ? "Mission " : "Rode ") + figures_words(r);
  }
  show(refusal, refused);
  show(offer, offered);
  // With neither panel up the menu panel is left alone, so the close handlers must show it again.
  if (refused || offered) show(menu_panel, false);
}

void ride_offer::OnClickWatch() {
  if (!RideBook::offered) return;
  // The plan shares ownership, so the recording outlives a reset of offered.
  RideBook::plan = {RideKind::Watch, RideBook::offered};
  show(offer, false);
  show(loading, true);
  start_sequence(watch());
}

// A race goes through the menu's choice of Simple mode, with its loading screen and ads.
void ride_offer::OnClickRace() {
  if (!RideBook::offered) return;
  RideBook::plan = {RideKind::Race, RideBook::offered};
  show(offer, false);
  if (GameObject* m = menu.get()) m->send_message("OnClickSimpleMode");
}

void ride_offer::OnClickCloseOffer() {
  RideBook::offered.reset();
  show_panels();
  show(menu_panel, true);
}

void ride_offer::OnClickCloseRefusal() {
  RideBook::refusal.clear();
  show_panels();
  // An offer still held has just come up in the refusal's place, so the menu panel stays hidden.
  if (!RideBook::offered) show(menu_panel, true);
}

// The replay's frames are its own from the ride scene's first on.
Sequence ride_offer::watch() {
  if (GameObject* manager = scenes().find(object_name::ads_manager))
    if (auto* ads = manager->get_component<AdsController>()) perform(RideAdCue::HideBanners, *ads);
  co_await real_seconds(kLoadingSeconds);
  // No wait may come between this and the load, or menu frames would use up the first recorded
  // lengths.
  if (RideBook::plan.shared) RideBook::play_frames_of(*RideBook::plan.shared, time());
  scenes().load(kRideScene);
}

}  // namespace sw
