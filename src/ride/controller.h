// The ride: one run from countdown to outcome, the engine's side of it. The run's rules are plain
// functions on its state (ride/rules); this behaviour calls them and does what they ask of the
// engine: the camera rig, the countdown's calls, steering the rider, the contacts' sounds and
// sequences, the feel of a hit, the end sequences with their ad cues and analytics, the cover fade
// and the overlay.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_controller.h"
#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "ride/course_geometry.h"
#include "ride/ride_ad_cues.h"
#include "ride/ride_book.h"
#include "ride/ride_tape.h"
#include "ride/rules/contacts.h"
#include "ride/rules/run_flags.h"
#include "ride/rules/run_state.h"

namespace sw {

class ghost_rider;

// What ended a failed run, as its game-over screen says. The bear's swipe reaches the rider through
// the creature's tag on its claws, but it is the bear's.
enum class RunEnd : int32_t { None, Health, Creature, Course, Bear };

// The run's state and its flags are the controller's own fields, reflected by their names.
class controller : public Behaviour, public RunState, public RunFlags {
 public:
  static constexpr const char* type_name = "controller";
  static void describe(TypeBuilder<controller>& t);

  static constexpr float kDistanceScale = 1500;  // world units per " Km"
  // How a hurdle hit is felt: the cost of a hit that gets the fullest flash and shake (a dry
  // branch at speed), how long each lasts in real time, and the shake's reach in world units.
  static constexpr float kFullHitCost = 16;
  static constexpr float kHitFlashSeconds = 0.45f;
  static constexpr float kHitShakeSeconds = 0.3f;
  static constexpr float kHitShakeReach = 0.25f;
  static constexpr double kBuzzSeconds = 0.12;                    // the phone's buzz for the fullest hit
  static constexpr std::string_view kSharedFile = "shared.ride";  // the desktop's shared ride

  static inline int32_t level = 1;  // current level; survives scene loads

  // This run: its kind, course and level (the game's level, or the day's or a shared ride's).
  RideKind kind = RideKind::Normal;
  RideCourse course;
  int32_t ride_level = 1;

  // The engine's side of the run, beside its state.
  bool fin_fout = false;                // cover fade direction: towards opaque when set
  bool fade = false;                    // a cover fade runs
  std::shared_ptr<Material> mat;        // the cover; only its alpha changes
  std::shared_ptr<Material> hit_flash;  // red at the view's edges, flashed by its alpha on a hurdle hit
  float native_width = 1280;            // virtual GUI canvas
  float native_height = 800;
  float tame = 0;                 // countdown clock, up at the start, down for the VR restart
  std::shared_ptr<Texture> wnum;  // countdown number on screen
  bool mood = false;              // VR layout
  bool isloading = false;         // loading overlay
  float hit_cost = 0;             // health the last hurdle hit cost: its flash and shake scale by it
  double hit_time = -1;           // unscaled time of that hit; negative: none yet
  // The run's results, taken as it ends, for the end screens.
  float natija_dis = 0;                // the distance ridden
  float natija_best = 0;               // the best ride with this one
  bool naya_record = false;            // this ride raised the best
  RunEnd khatam_wajah = RunEnd::None;  // what ended it, when it failed
  double go_time = -1;                 // scaled time of the go signal; negative: not yet
  int32_t fixed_steps = 0;             // physics steps since the run began: the ride's clock
  int32_t go_step = -1;                // the step of the go signal; negative: not yet

  // Scene references.
  Ref<GameObject> cnvs;  // VR HUD canvas
  Ref<Text> lvl_txt, speed_txt, dis_txt, health_txt, msn_dis_txt, msn_blue_txt, msn_red_txt;
  Ref<GameObject> msn_dis, msn_blue, msn_red;  // mission panels
  Ref<GameObject> pehla_tota, dusra_tota;      // first and second course segment
  Ref<GameObject> cb_cam;    // camera base; its first child has the stereo camera and the look control
  Ref<AdsController> ads;    // found at run time
  Ref<Rigidbody> rb;         // taken at start
  Ref<AudioSource> asource;  // taken at start
  std::shared_ptr<AudioClip> countdown;
  Ref<Animation> anim;  // plays sk at the go signal
  std::shared_ptr<AnimationClip> sk;
  std::vector<std::shared_ptr<Material>> laal_mat = std::vector<std::shared_ptr<Material>>(2);
  std::vector<std::shared_ptr<Material>> neela_mat = std::vector<std::shared_ptr<Material>>(2);
  // The flags' shapes, so that red and blue tell apart without colour: a pennant and a banner.
  std::shared_ptr<Mesh> laal_mesh, neela_mesh;
  std::vector<Ref<GameObject>> jhanday_ = std::vector<Ref<GameObject>>(2);  // the two flag rows
  Ref<GameObject> cam1, cam2, cam3;  // camera rig: 1 and 2 in VR, 3 in Simple mode
  Ref<GameObject> coll1, coll2;      // shown only in flag missions
  Ref<ghost_rider> ghost;            // the best ride on this course, ridden beside this one
  std::shared_ptr<Texture> three3, two2, one1;

  // Sounds of contacts and outcomes.
  std::shared_ptr<AudioClip> tehni, pine, watta, marne_ki_awaz, flag_ki_awaz, jeet_ki_awaz;

  // Overlay pictures.
  std::shared_ptr<Texture> kala, gstart_bg, new_game, redf, bluf, readyy, goo, successs, gover, gpaused, gpTxt, goTxt,
      title, saadaLevel, saadaKhabba, saadaSajja, saadaLine, saadaDistance, saadaHealth, saadaSpeed, saadaFlagIconRed,
      saadaFlagIconBlue, saadaDistanceIcon;
  std::shared_ptr<Texture> ishara;        // how to steer and pause, for a player who has nothing to tilt
  std::shared_ptr<Texture> ishara_ungli;  // the same for a player who steers with a finger
  std::shared_ptr<Texture> natija_bg;     // the board under the results in the VR layout
  // Overlay styles.
  GuiStyle pause, menu, restart, resume, share, ls_laal, ls_neela, new_ls, ls_score, ls_scoreLevel, loadText;
  // The results' names, values, what ended the run and "NEW BEST".
  GuiStyle natija_label, natija_value, natija_end, natija_new;
  GuiStyle ls_note;  // what SHARE did, on the game-over panel

  // Ids of the overlay's buttons in the GUI's draw list.
  static constexpr std::string_view kPauseButton = "pause", kMenuButton = "menu", kRestartButton = "restart",
                                    kResumeButton = "resume", kShareButton = "share";

  RunPhase phase() const { return sw::phase(*this); }
  // The one way from phase to phase: moves the run on and takes its flags from it.
  void enter(RunPhase next);

  void start() override;
  void update() override;
  void fixed_update() override;
  // The contacts: hurdles, the creature, the course markers, flags, the end volume.
  void on_trigger_enter(Collider& other) override;
  // The overlay HUD: every screen of the run on the native_width x native_height canvas.
  void on_gui() override;

  // Countdown stages, called by name after delays of scaled time.
  void shuru_karo();
  void ooo_false();
  void ttt_false();
  void fade_out();
  void fade_in();

  Sequence kuta_jeet_gya();
  Sequence mc_false();
  Sequence game_over();
  Sequence bahaal_karo();
  Sequence awaz_nikalo();

  // The overlay's controls.
  void on_pause_control();
  void on_menu_control() { start_sequence(waitloadScene(0)); }
  void on_restart_control() { start_sequence(waitloadScene(1)); }
  void on_resume_control() { start_sequence(waittoResumeScene(RideAdCue::InterstitialAndHideBigBanner)); }
  // A control the player pressed: acted on and recorded, unless a recording plays (which presses
  // its own); the pause screen's menu and restart end the ride and are the player's even then.
  void press(FrameEvent control);
  // A replay's controls, pressed where the recorded ride pressed them.
  void press_played_controls();

  // A jump asked for in this frame, by the player or the recording.
  bool jumps_now();
  // The ride as it is recorded, or as it plays.
  const RideTape& tape() const { return tape_; }
  // This run's ride can be shared: it has come to its end and was not watched.
  bool can_share() const { return ended_ != nullptr && !mood; }
  // Passes a link to this run's ride on (the browser's clipboard and share sheet; the desktop
  // prints it and keeps the ride as shared.ride); what happened is noted on the screen.
  void share_ride();
  std::string share_note;     // what SHARE did, shown for a while
  double share_note_at = -1;  // unscaled time it was done
  double time_now() const { return time().unscaled_time(); }

 private:
  void OnGameComplete();
  // The ride's ad cue of that number (ride_ad_cues.h); nothing while the ads service is absent.
  void ShowAds(int32_t type);
  void ShowAds(RideAdCue cue) { ShowAds(static_cast<int32_t>(cue)); }
  void OnAnalyticsEvents(const std::string& type, int32_t value);
  Sequence waitloadScene(int32_t scene_index);
  Sequence AdWait();
  Sequence waittoResumeScene(RideAdCue cue);

  RideCourse course_of_this_ride();
  void show_mission();
  void show_ghost();
  // The ride has its outcome, for now or for good: its figures go with its recording (to share,
  // and once final to the day's best).
  void end_ride(RideEnd end, bool final);
  RideResult result_now(RideEnd end);
  // The next ride after this one ended: a reload of the ride scene, or the menu after a replay.
  void ride_again();
  void load_ride(int scene_index);
  void show_flags(const std::vector<std::shared_ptr<Material>>& materials, const std::shared_ptr<Mesh>& mesh);
  void pause_run();
  void store_best();
  // The results as the run ends, and the ride entered in the records.
  void note_results();
  void play(const std::shared_ptr<AudioClip>& clip);
  void set_cover_alpha(float a);

  // The steps of a frame, in their order.
  void find_ads();
  void measure();
  void steer(int16_t tilt);
  void count_up_countdown();
  void count_down_restart();
  void step_fade();
  void step_hit_flash();

  // What the contacts ask of the engine (controller_contacts.cpp).
  void act_on(const ContactEffect& effect);
  const std::shared_ptr<AudioClip>& clip(ContactSound sound) const;
  // A hit that cost health is felt: the view's edges flash and it shakes, more for a bigger cost.
  void feel_hit(float cost);
  void move_segment_ahead(const Ref<GameObject>& moved, const Ref<GameObject>& behind);

  bool results_taken_ = false;  // note_results has run for this run
  RideTape tape_;
  std::shared_ptr<const Recording> ended_;  // this run's ride, once it has come to its end
};

}  // namespace sw
