// The main menu: its pop-up panels, the mode choice, the sound switch, the exit confirmation and
// the loading sequence into the ride, with the ad cues of each step.
#pragma once

#include <memory>
#include <string>

#include "frontend/menu_ad_cues.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/object.h"

namespace sw {

class AdsController;
class Text;

class menu : public Behaviour {
 public:
  static constexpr const char* type_name = "menu";
  static void describe(TypeBuilder<menu>& t);

  Ref<AdsController> ads;            // the ads service on "AdsManager"; looked up while empty
  Ref<AudioSource> asource;          // on the menu's own object, taken at start
  std::shared_ptr<AudioClip> mclik;  // played when a mode is chosen
  Ref<GameObject> MenuPopUp;
  Ref<GameObject> ModePopUp;
  Ref<GameObject> Loading;    // shown over the mode panel for Simple mode
  Ref<GameObject> LoadingVr;  // shown over the mode panel for VR mode
  Ref<GameObject> ExitPopUp;
  Ref<GameObject> PrivacyPolicy;
  Ref<GameObject> SoundBtn;  // its image: sound on; its first child: the sound-off mark
  Ref<GameObject> MorePopUp;
  Ref<GameObject> BestDistance;  // the best ride's panel; its Text child shows the distance
  Ref<GameObject> RecordsPopUp;  // the records table
  // Its columns, one line a ride, longest first; the note shown while there are none.
  Ref<Text> RecordRanks, RecordDistances, RecordLevels, RecordModes, RecordDates, RecordsEmpty;
  Ref<GameObject> MotionBtn;  // the reduce-motion switch; its Text child says how it stands
  // The publisher's developer page: https://HOST/store/apps/dev?id=ID
  std::string storeHost = "play.google.com";
  std::string developerId;

  void start() override;
  void update() override;
  virtual Sequence lod_lvl();

  void OnClickPlay();
  void OnClickPrivacy();
  void PrivacyBack();
  void OnClickSimpleMode();
  void OnClickVrMode();
  void OnClickSound();
  void OnClickMotion();
  void OnExit();
  void Yes();
  void No();
  void MoreGame();
  void OnClickRecords();
  void RecordsBack();

  void CheckSound();
  void CheckMotion();
  // The stored best distance on its panel; no panel before the first ride.
  void ShowBest();
  // The longest rides in the records table's columns.
  void ShowRecords();
  // Writes the cue's log line, then performs it (menu_ad_cues.h) if the ads service is there.
  void ShowAds(int type);
  void ShowAds(MenuAdCue cue) { ShowAds(static_cast<int>(cue)); }
  void OnAnalyticsEvents(const std::string& type);
  std::string developer_page() const;

 private:
  void start_run(int mode);
};

}  // namespace sw
