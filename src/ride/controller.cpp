#include "ride/controller.h"

#include <algorithm>

#include "ads/custom_events.h"
#include "game/object_names.h"
#include "game/pref_keys.h"
#include "platform/application.h"
#include "platform/data_files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/records.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "ride/day_best.h"
#include "ride/ghost_rider.h"
#include "ride/rules/daily_course.h"
#include "ride/rules/mission.h"
#include "ride/rules/steering.h"
#include "ride/shared_draws.h"

namespace sw {

namespace {

constexpr float kFadeInStep = 0.075f;  // per frame, towards opaque
constexpr float kFadeOutStep = 0.01f;  // per frame, towards transparent
constexpr float kEditorSideDivisor = 1.5f;
constexpr float kEditorSpeedDivisor = 50;
constexpr float kEditorHeadingGain = 15;

// Renderers are found by type name, so the ride does not depend on the renderer's header.
void set_renderer_look(GameObject& object, const std::shared_ptr<Mesh>& mesh,
                       const std::vector<std::shared_ptr<Material>>& materials) {
  Component* renderer = object.get_component("MeshRenderer");
  if (!renderer) return;
  const FieldInfo* mesh_field = renderer->type().find("mesh");
  if (mesh && mesh_field && mesh_field->type->kind == Kind::Asset && *mesh_field->type->asset_type == typeid(Mesh))
    mesh_field->type->asset_set(mesh_field->address(renderer), mesh);
  const FieldInfo* field = renderer->type().find("materials");
  if (!field || field->type->kind != Kind::Array || field->type->element->kind != Kind::Asset ||
      *field->type->element->asset_type != typeid(Material))
    return;
  void* list = field->address(renderer);
  field->type->array_resize(list, materials.size());
  for (size_t i = 0; i < materials.size(); ++i)
    field->type->element->asset_set(field->type->array_at(list, i), materials[i]);
}

void set_enabled_by_name(GameObject& object, std::string_view type_name, bool enabled) {
  if (Component* c = object.get_component(type_name)) c->set_enabled(enabled);
}

void set_active(const Ref<GameObject>& o, bool active) {
  if (o) o->set_active(active);
}

// A field of the run's state or of its flags, as a member of the controller that holds them.
template <class M, class Part>
constexpr M controller::*held(M Part::*member) {
  return member;
}

}  // namespace

void controller::describe(TypeBuilder<controller>& t) {
  t.field("isgo", held(&RunFlags::isgo))
      .field("isgp", held(&RunFlags::isgp))
      .field("ywyl", held(&RunFlags::ywyl))
      .field("mc_show", held(&RunState::mc_show))
      .field("fin_fout", &controller::fin_fout)
      .field("fade", &controller::fade)
      .field("shuru_kar_dia", held(&RunFlags::shuru_kar_dia))
      .field("cdown", held(&RunFlags::cdown))
      .field("mode", held(&RunState::mode))
      .field("red_count", held(&RunState::red_count))
      .field("blue_count", held(&RunState::blue_count))
      .field("target_red", held(&RunState::target_red))
      .field("target_blue", held(&RunState::target_blue))
      .field("mat", &controller::mat)
      .field("hit_flash", &controller::hit_flash)
      .field("native_width", &controller::native_width)
      .field("native_height", &controller::native_height)
      .field("taqat", held(&RunState::taqat))
      .field("speed", held(&RunState::speed))
      .field("dis", held(&RunState::dis))
      .field("tame", &controller::tame)
      .field("wnum", &controller::wnum)
      .field("ooo", held(&RunFlags::ooo))
      .field("ttt", held(&RunFlags::ttt))
      .field("awaz_de_di", held(&RunState::awaz_de_di))
      .field("satt_lag_gai", held(&RunState::satt_lag_gai))
      .field("target", held(&RunState::target))
      .field("mood", &controller::mood)
      .field("isloading", &controller::isloading)
      .field("iscomplete", held(&RunState::iscomplete))
      .field("hit_cost", &controller::hit_cost)
      .field("natija_dis", &controller::natija_dis)
      .field("natija_best", &controller::natija_best)
      .field("naya_record", &controller::naya_record)
      .field("khatam_wajah", &controller::khatam_wajah)
      .field("ride_level", &controller::ride_level)
      .field("go_time", &controller::go_time)
      .field("fixed_steps", &controller::fixed_steps)
      .field("go_step", &controller::go_step)
      .field("ghost", &controller::ghost)
      .field("cnvs", &controller::cnvs)
      .field("lvl_txt", &controller::lvl_txt)
      .field("speed_txt", &controller::speed_txt)
      .field("dis_txt", &controller::dis_txt)
      .field("health_txt", &controller::health_txt)
      .field("msn_dis_txt", &controller::msn_dis_txt)
      .field("msn_blue_txt", &controller::msn_blue_txt)
      .field("msn_red_txt", &controller::msn_red_txt)
      .field("msn_dis", &controller::msn_dis)
      .field("msn_blue", &controller::msn_blue)
      .field("msn_red", &controller::msn_red)
      .field("pehla_tota", &controller::pehla_tota)
      .field("dusra_tota", &controller::dusra_tota)
      .field("cb_cam", &controller::cb_cam)
      .field("ads", &controller::ads)
      .field("rb", &controller::rb)
      .field("asource", &controller::asource)
      .field("countdown", &controller::countdown)
      .field("anim", &controller::anim)
      .field("sk", &controller::sk)
      .field("laal_mat", &controller::laal_mat)
      .field("neela_mat", &controller::neela_mat)
      .field("laal_mesh", &controller::laal_mesh)
      .field("neela_mesh", &controller::neela_mesh)
      .field("jhanday_", &controller::jhanday_)
      .field("cam1", &controller::cam1)
      .field("cam2", &controller::cam2)
      .field("cam3", &controller::cam3)
      .field("coll1", &controller::coll1)
      .field("coll2", &controller::coll2)
      .field("three3", &controller::three3)
      .field("two2", &controller::two2)
      .field("one1", &controller::one1)
      .field("tehni", &controller::tehni)
      .field("pine", &controller::pine)
      .field("watta", &controller::watta)
      .field("marne_ki_awaz", &controller::marne_ki_awaz)
      .field("flag_ki_awaz", &controller::flag_ki_awaz)
      .field("jeet_ki_awaz", &controller::jeet_ki_awaz)
      .field("kala", &controller::kala)
      .field("gstart_bg", &controller::gstart_bg)
      .field("new_game", &controller::new_game)
      .field("redf", &controller::redf)
      .field("bluf", &controller::bluf)
      .field("readyy", &controller::readyy)
      .field("goo", &controller::goo)
      .field("successs", &controller::successs)
      .field("gover", &controller::gover)
      .field("gpaused", &controller::gpaused)
      .field("gpTxt", &controller::gpTxt)
      .field("goTxt", &controller::goTxt)
      .field("title", &controller::title)
      .field("saadaLevel", &controller::saadaLevel)
      .field("saadaKhabba", &controller::saadaKhabba)
      .field("saadaSajja", &controller::saadaSajja)
      .field("saadaLine", &controller::saadaLine)
      .field("saadaDistance", &controller::saadaDistance)
      .field("saadaHealth", &controller::saadaHealth)
      .field("saadaSpeed", &controller::saadaSpeed)
      .field("saadaFlagIconRed", &controller::saadaFlagIconRed)
      .field("saadaFlagIconBlue", &controller::saadaFlagIconBlue)
      .field("saadaDistanceIcon", &controller::saadaDistanceIcon)
      .field("ishara", &controller::ishara)
      .field("ishara_ungli", &controller::ishara_ungli)
      .field("natija_bg", &controller::natija_bg)
      .field("pause", &controller::pause)
      .field("menu", &controller::menu)
      .field("restart", &controller::restart)
      .field("resume", &controller::resume)
      .field("share", &controller::share)
      .field("ls_laal", &controller::ls_laal)
      .field("ls_neela", &controller::ls_neela)
      .field("new_ls", &controller::new_ls)
      .field("ls_score", &controller::ls_score)
      .field("ls_scoreLevel", &controller::ls_scoreLevel)
      .field("loadText", &controller::loadText)
      .field("natija_label", &controller::natija_label)
      .field("natija_value", &controller::natija_value)
      .field("natija_end", &controller::natija_end)
      .field("natija_new", &controller::natija_new)
      .field("ls_note", &controller::ls_note)
      // Everything the run uses unconditionally; the ads service and the body parts come at run time.
      .require({"mat",          "cnvs",        "lvl_txt", "speed_txt", "dis_txt",  "health_txt", "msn_dis_txt",
                "msn_blue_txt", "msn_red_txt", "msn_dis", "msn_blue",  "msn_red",  "pehla_tota", "dusra_tota",
                "cb_cam",       "countdown",   "anim",    "sk",        "laal_mat", "neela_mat",  "laal_mesh",
                "neela_mesh",   "jhanday_",    "cam1",    "cam2",      "cam3",     "coll1",      "coll2",
                "three3",       "two2",        "one1",    "tehni",     "pine",     "watta",      "marne_ki_awaz",
                "flag_ki_awaz", "jeet_ki_awaz"})
      .method("shuru_karo", &controller::shuru_karo)
      .method("ooo_false", &controller::ooo_false)
      .method("ttt_false", &controller::ttt_false)
      .method("fade_out", &controller::fade_out)
      .method("fade_in", &controller::fade_in)
      .method("kuta_jeet_gya", &controller::kuta_jeet_gya)
      .method("mc_false", &controller::mc_false)
      .method("game_over", &controller::game_over)
      .method("bahaal_karo", &controller::bahaal_karo)
      .method("awaz_nikalo", &controller::awaz_nikalo);
}

// The mission screen: the camera rig by play mode, the countdown and the run's mission.
void controller::start() {
  kind = RideBook::plan.shared || RideBook::plan.kind == RideKind::Daily ? RideBook::plan.kind : RideKind::Normal;
  course = course_of_this_ride();
  // Everything the run draws comes from its course's draws: a recording of it plays back the same.
  random().set_state(course.draws);
  ride_level = course.level;
  if (kind == RideKind::Watch)
    tape_.play(RideBook::plan.shared, time());
  else if (!app().is_editor())
    tape_.record(course, time());
  bool vr = course.vr;
  mood = vr;
  set_active(cam1, vr);
  set_active(cam2, vr);
  set_active(cam3, !vr);
  if (cb_cam && cb_cam->transform().child_count() > 0) {
    GameObject& rig = cb_cam->transform().child(0).game_object();
    set_enabled_by_name(rig, "StereoCamera", vr);
    set_enabled_by_name(rig, "FPSMoseLook", !vr);
  }
  screen().set_sleep_timeout(Screen::kNeverSleep);
  set_active(cnvs, false);
  asource = game_object().get_component<AudioSource>();
  fade_out();
  play(countdown);
  wnum = three3;
  rb = game_object().get_component<Rigidbody>();
  invoke("shuru_karo", 4);
  SharedDraws draws(random());
  choose_mission(*this, ride_level, draws);
  show_mission();
  show_ghost();
}

RideCourse controller::course_of_this_ride() {
  const bool vr = prefs().get_int(pref::mudu, 0) != 0;
  switch (kind) {
    case RideKind::Normal:
      break;
    case RideKind::Daily: {
      // The clock is read once, here: a ride across midnight stays on its day's course.
      const int32_t day = day_of(app().utc_seconds());
      const DayCourse today = day_course(day);
      random().seed(today.seed);
      return {random().state(), today.level, vr, day};
    }
    case RideKind::Race: {
      RideCourse shared = RideBook::plan.shared->course;
      shared.vr = vr;
      return shared;
    }
    case RideKind::Watch:
      return RideBook::plan.shared->course;
  }
  return {random().state(), level, vr, 0};
}

// The day's best on the day's course, the shared ride in a race; none on the game's own courses.
void controller::show_ghost() {
  if (!ghost) return;
  ghost->vr = mood;
  std::shared_ptr<const Recording> best;
  if (kind == RideKind::Daily) best = DayBest::of_day(*services().files, course.day, log());
  if (kind == RideKind::Race) best = RideBook::plan.shared;
  ghost->follow(best ? best->track : std::vector<TrackPoint>{}, best ? best->go_step : -1);
}

// The flags in the mission's colour (none for a distance), and its panel.
void controller::show_mission() {
  switch (mode) {
    case MissionKind::RedFlags:
      show_flags(laal_mat, laal_mesh);
      break;
    case MissionKind::BlueFlags:
      show_flags(neela_mat, neela_mesh);
      break;
    case MissionKind::Distance:
      for (const auto& f : jhanday_) set_active(f, false);
      break;
  }
  set_active(msn_dis, mode == MissionKind::Distance);
  set_active(msn_blue, mode == MissionKind::BlueFlags);
  set_active(msn_red, mode == MissionKind::RedFlags);
  set_active(coll1, mode != MissionKind::Distance);
  set_active(coll2, mode != MissionKind::Distance);
}

void controller::show_flags(const std::vector<std::shared_ptr<Material>>& materials,
                            const std::shared_ptr<Mesh>& mesh) {
  for (size_t i = 0; i < 2 && i < jhanday_.size(); ++i) {
    GameObject* flags = jhanday_[i].get();
    if (!flags) continue;
    flags->set_active(true);
    for (int c = 0; c < 3 && c < flags->transform().child_count(); ++c)
      set_renderer_look(flags->transform().child(c).game_object(), mesh, materials);
  }
}

// Ready, 4 s into the run.
void controller::shuru_karo() {
  enter(RunPhase::Ready);
  invoke("ooo_false", 1);
  invoke("ttt_false", 2);
}

// Go, at 5 s.
void controller::ooo_false() { enter(RunPhase::Go); }

// Riding, at 6 s: the go signal.
void controller::ttt_false() {
  enter(RunPhase::Riding);
  go_time = time().time();
  go_step = fixed_steps;
  tape_.go(fixed_steps);
  if (rb) rb->set_constraints(kFreezeRotation);
  game_object().send_message("chootia");
  if (anim) {
    anim->clip = sk;
    anim->play();
  }
}

void controller::set_cover_alpha(float a) {
  if (mat) mat->color.a = a;
}

void controller::fade_out() {
  set_cover_alpha(1);
  fin_fout = false;
  fade = true;
}

void controller::fade_in() {
  set_cover_alpha(0);
  fin_fout = true;
  fade = true;
}

void controller::play(const std::shared_ptr<AudioClip>& clip) {
  if (asource && clip) asource->play_one_shot(clip);
}

void controller::update() {
  find_ads();
  const RecordedFrame& in = tape_.now(time(), input());
  // The test sees last frame's distance. A ride paused as it reaches its target completes once it
  // resumes: the completion waits on game time, which the pause has stopped, and its screen would
  // hide the pause controls.
  if (target_reached(*this) && is_running(phase())) OnGameComplete();
  measure();
  if (phase() != RunPhase::Paused) steer(in.tilt);
  if (!shuru_kar_dia) count_up_countdown();
  if (phase() == RunPhase::Restarting) count_down_restart();
  if ((in.events & kBackKey) && is_running(phase())) {
    ShowAds(RideAdCue::ShowBanners);
    pause_run();
  }
  // Watching, the player's back key leaves the replay.
  if (tape_.playing() && input().key_up(Key::Escape) && !isloading) on_menu_control();
  step_fade();
  step_hit_flash();
}

// The ride's clock: the steps are counted, and the rider's place kept for a ghost.
void controller::fixed_update() {
  tape_.track(fixed_steps, transform().position());
  ++fixed_steps;
  if (ghost) ghost->ride_to(fixed_steps, go_step);
}

void controller::press_played_controls() {
  if (!tape_.playing()) return;
  const RecordedFrame& in = tape_.now(time(), input());
  if ((in.events & kPauseControl) && phase() == RunPhase::Riding && !mood && !isloading) on_pause_control();
  if ((in.events & kResumeControl) && phase() == RunPhase::Paused && !isloading) on_resume_control();
}

bool controller::jumps_now() { return (tape_.now(time(), input()).events & kJump) != 0; }

void controller::press(FrameEvent control) {
  if (tape_.playing()) return;
  tape_.note(control, time(), input());
  if (control == kPauseControl) on_pause_control();
  if (control == kResumeControl) on_resume_control();
}

void controller::find_ads() {
  if (ads.alive()) return;
  if (GameObject* o = scenes().find(object_name::ads_manager)) ads = o->get_component<AdsController>();
}

void controller::measure() {
  if (rb) speed = rb->velocity().length();
  dis = (transform().position().z - course::kDistanceOrigin) / kDistanceScale;
}

// The one writer of the rider's sideways position: the steering and the lane's bounds in one
// step, so that the physics takes up a position in the lane and what is drawn never leaves it.
// The motion component drives the rider forward.
void controller::steer(int16_t tilt) {
  Vec3 p = transform().position();
  if (!app().is_editor()) {
    p.x += sideways_move(tilt_of_steps(tilt), time().delta());
    p.x = clamp(p.x, course::kLaneMin, course::kLaneMax);
    transform().set_position(p);
    return;
  }
  // The development editor's "Horizontal" axis, by the speed and per frame; it turns the rider too.
  const float h = input().axis("Horizontal");
  const float v = rb ? rb->velocity().length() : 0.0f;
  p.x = clamp(p.x + (h / kEditorSideDivisor) * v / kEditorSpeedDivisor, course::kLaneMin, course::kLaneMax);
  transform().set_position(p);
  Vec3 e = transform().euler_angles();
  transform().set_euler_angles({e.x, h * kEditorHeadingGain * v / kEditorSpeedDivisor, e.z});
}

// The mission screen's number, until the go signal (also beneath a run that ended before it).
void controller::count_up_countdown() {
  tame += time().delta();
  if (tame > 2)
    wnum = one1;
  else if (tame > 1)
    wnum = two2;
}

// Real time, from 3: the reload is asked for every frame until it happens.
void controller::count_down_restart() {
  tame -= time().unscaled_delta();
  if (tame < 1) ride_again();
}

// Per frame, not per second: a fade runs on while time stands still.
void controller::step_fade() {
  if (!fade || !mat) return;
  float a = mat->color.a;
  if (fin_fout) {
    if (a >= 1)
      fade = false;
    else
      mat->color.a = a + kFadeInStep;
  } else {
    if (a <= 0)
      fade = false;
    else
      mat->color.a = a - kFadeOutStep;
  }
}

// The last hit's flash, dying away in real time: a hit that ends the run stops the clock.
void controller::step_hit_flash() {
  if (!hit_flash) return;
  const double since = time().unscaled_time() - hit_time;
  float strength = 0;
  if (hit_time >= 0 && since < kHitFlashSeconds)
    strength = std::min(hit_cost, kFullHitCost) / kFullHitCost * (1 - static_cast<float>(since) / kHitFlashSeconds);
  hit_flash->color.a = strength;
}

// Paused: by the back key at once, by the pause control with its banners half a second later.
void controller::pause_run() {
  enter(RunPhase::Paused);
  time().set_time_scale(0);
}

void controller::on_pause_control() {
  start_sequence(AdWait());
  pause_run();
}

Sequence controller::AdWait() {
  co_await real_seconds(0.5);
  ShowAds(RideAdCue::ShowBanners);
}

// Resumed after the cue's ad, 2.5 s of real time with the game still frozen.
Sequence controller::waittoResumeScene(RideAdCue cue) {
  isloading = true;
  co_await real_seconds(0.5);
  ShowAds(cue);
  co_await real_seconds(2);
  isloading = false;
  time().set_time_scale(1);
  if (phase() == RunPhase::Paused) enter(countdown_phase(*this));
}

// Success, then Completing and Completed: mission complete, the level up, the reload.
void controller::OnGameComplete() {
  if (iscomplete) return;
  start_sequence(kuta_jeet_gya());
  iscomplete = true;
}

Sequence controller::kuta_jeet_gya() {
  enter(RunPhase::Success);
  note_results();
  // The ride can be shared from here on, as a completed one (a creature that overturns it makes
  // it a failed one).
  end_ride(RideEnd::Completed, false);
  // Only the game's own levels go up: the day's course and a shared ride keep theirs.
  if (kind == RideKind::Normal) level += 1;
  start_sequence(mc_false());
  store_best();
  // Until the completion is reported, the creature can still fail the run; then the failure's
  // own sequence reports and reloads and this one stops, so a run reports one outcome.
  if (!mood) {
    co_await seconds(1);
    if (has_failed(phase())) co_return;
    isloading = true;
    co_await seconds(0.5);
    if (has_failed(phase())) co_return;
    ShowAds(RideAdCue::Interstitial);
    co_await real_seconds(2);
  } else {
    co_await real_seconds(2);
  }
  if (has_failed(phase())) co_return;
  OnAnalyticsEvents("LevelCompleted", kind == RideKind::Normal ? level : ride_level);
  enter(RunPhase::Completed);
  end_ride(RideEnd::Completed, true);
  isloading = false;
  fade_in();
  co_await real_seconds(1);
  ride_again();
}

Sequence controller::mc_false() {
  co_await seconds(1);
  enter(RunPhase::Completing);
}

// Failed, and in VR mode Restarting: time stops, the failure is reported, the level goes back to 1.
Sequence controller::game_over() {
  // Already failing, or the completion has been reported: a deadly contact changes nothing.
  if (!can_fail(*this)) co_return;
  isloading = false;  // an overturned completion's loading screen gives way to game over
  time().set_time_scale(0);
  if (rb) rb->set_velocity({0, 0, 0});
  enter(RunPhase::Failed);
  note_results();
  end_ride(RideEnd::Failed, true);
  co_await real_seconds(0.3);
  OnAnalyticsEvents("LevelFailed", kind == RideKind::Normal ? level : ride_level);
  co_await real_seconds(0.5);
  store_best();
  tame = 3;
  fade_in();
  if (kind == RideKind::Normal) level = 1;
  if (mood) {
    time().set_time_scale(1);
    co_await seconds(1);
    enter(RunPhase::Restarting);
  } else {
    ShowAds(RideAdCue::ShowBanners);
  }
}

void controller::note_results() {
  // A completion overturned by the creature keeps the results (and the record) it took.
  if (results_taken_) return;
  results_taken_ = true;
  const float before = prefs().get_float(pref::best, 0);
  natija_dis = dis;
  naya_record = dis > 0 && dis > before;
  natija_best = naya_record ? dis : before;
  // A replay rides nothing.
  if (services().records && kind != RideKind::Watch) records().enter(dis, ride_level, mood ? 1 : 0);
}

RideResult controller::result_now(RideEnd end) {
  RideResult r;
  r.mission = mode;
  r.target = mode == MissionKind::RedFlags ? target_red : mode == MissionKind::BlueFlags ? target_blue : target;
  r.end = end;
  r.metres = static_cast<int32_t>(std::lround(clamp(dis, -1e6f, 1e6f) * 1000));
  r.ride_ms = go_time < 0 ? 0 : static_cast<int32_t>(std::lround(std::min(time().time() - go_time, 1e6) * 1000));
  r.flags = mode == MissionKind::RedFlags ? red_count : mode == MissionKind::BlueFlags ? blue_count : 0;
  r.health = static_cast<int32_t>(std::lround(clamp(taqat, -1e6f, 1e6f)));
  r.end_frame = tape_.frame_index(time());
  return r;
}

void controller::end_ride(RideEnd end, bool final) {
  // The frame the ride ends in is its last: a contact ends it before the frame's update took it.
  tape_.now(time(), input());
  // A completion's figures are those of the moment it was reached.
  std::shared_ptr<const Recording> ride =
      end == RideEnd::Completed && ended_ && final ? ended_ : tape_.ride_so_far(result_now(end));
  if (!ride) return;
  RideBook::last_ride = ended_ = ride;
  if (final && kind == RideKind::Daily) DayBest::offer(*services().files, *ride, log());
}

void controller::share_ride() {
  if (!ended_) return;
  share_note_at = time().unscaled_time();
  const std::string link = RideBook::link_for(*ended_, app().site_address());
  if (link.empty()) {
    share_note = "This ride is too long to share";
    return;
  }
  log().info("Sharing the ride: a link of " + std::to_string(link.size()) + " characters");
  if (app().share_link("My Slopewood ride", link) == Application::Shared::Copied) {
    share_note = "Link copied";
    return;
  }
  services().files->replace(kSharedFile, encode_recording(*ended_));
  share_note = "Link printed, kept as " + std::string(kSharedFile);
}

// A replay ends in the menu, where the shared ride is still on offer; every other ride goes on
// with its next run (the next level, or the same course again).
void controller::ride_again() {
  if (kind == RideKind::Watch) {
    scenes().load(0);
    return;
  }
  scenes().load(scenes().active_name());
}

void controller::load_ride(int scene_index) {
  if (scene_index != 0 && kind == RideKind::Watch && RideBook::plan.shared)
    RideBook::play_frames_of(*RideBook::plan.shared, time());
  scenes().load(scene_index);
}

void controller::store_best() {
  // Raised against what is on disk when it is saved, never lowered: another copy of the game may
  // have ridden further since this one read it. A replay rides nothing.
  if (dis > 0 && kind != RideKind::Watch) prefs().raise_float(pref::best, dis);
}

void controller::OnAnalyticsEvents(const std::string& type, int32_t value) {
  if (kind == RideKind::Watch) return;
  log().info("type: " + type + "   :: value: " + std::to_string(value));
  if (AdsController* a = ads.get())
    if (auto* events = a->game_object().get_component<CustomEvents>()) events->LevelEvent(type, value);
}

// Back to the menu (0) or a restart (1) from the pause or game-over screen.
Sequence controller::waitloadScene(int32_t scene_index) {
  isloading = true;
  co_await real_seconds(0.5);
  if (scene_index == 1) ShowAds(RideAdCue::InterstitialAndHideBigBanner);
  if (scene_index == 0) ShowAds(RideAdCue::Interstitial);
  co_await real_seconds(2);
  time().set_time_scale(1);
  load_ride(scene_index);
}

// A replay shows no ads: it is watched, not played.
void controller::ShowAds(int32_t type) {
  if (kind == RideKind::Watch) return;
  if (AdsController* a = ads.get()) perform(static_cast<RideAdCue>(type), *a);
}

void controller::enter(RunPhase next) {
  sw::enter(*this, next);
  static_cast<RunFlags&>(*this) = flags_of(*this);
  // The VR HUD is the riding screen's: hidden under the pause and end screens, never stale.
  set_active(cnvs, mood && phase() == RunPhase::Riding);
}

}  // namespace sw
