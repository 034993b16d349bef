#include "ride/controller.h"

#include <cmath>

#include "ads/custom_events.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace sw {

namespace {

constexpr float kFadeInStep = 0.075f;  // per frame, towards opaque
constexpr float kFadeOutStep = 0.01f;  // per frame, towards transparent
constexpr float kEditorSideDivisor = 1.5f;
constexpr float kEditorSpeedDivisor = 50;
constexpr float kEditorHeadingGain = 15;

// Renderers are found by type name, so the ride does not depend on the renderer's header.
void set_renderer_materials(GameObject& object, const std::vector<std::shared_ptr<Material>>& materials) {
  Component* renderer = object.get_component("MeshRenderer");
  if (!renderer) return;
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

}  // namespace

void controller::describe(TypeBuilder<controller>& t) {
  t.field("isgo", &controller::isgo)
      .field("isgp", &controller::isgp)
      .field("ywyl", &controller::ywyl)
      .field("mc_show", &controller::mc_show)
      .field("fin_fout", &controller::fin_fout)
      .field("fade", &controller::fade)
      .field("shuru_kar_dia", &controller::shuru_kar_dia)
      .field("cdown", &controller::cdown)
      .field("mode", &controller::mode)
      .field("red_count", &controller::red_count)
      .field("blue_count", &controller::blue_count)
      .field("target_red", &controller::target_red)
      .field("target_blue", &controller::target_blue)
      .field("mat", &controller::mat)
      .field("native_width", &controller::native_width)
      .field("native_height", &controller::native_height)
      .field("taqat", &controller::taqat)
      .field("speed", &controller::speed)
      .field("dis", &controller::dis)
      .field("tame", &controller::tame)
      .field("wnum", &controller::wnum)
      .field("ooo", &controller::ooo)
      .field("ttt", &controller::ttt)
      .field("awaz_de_di", &controller::awaz_de_di)
      .field("satt_lag_gai", &controller::satt_lag_gai)
      .field("target", &controller::target)
      .field("mood", &controller::mood)
      .field("isloading", &controller::isloading)
      .field("iscomplete", &controller::iscomplete)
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
      .field("pause", &controller::pause)
      .field("menu", &controller::menu)
      .field("restart", &controller::restart)
      .field("resume", &controller::resume)
      .field("ls_laal", &controller::ls_laal)
      .field("ls_neela", &controller::ls_neela)
      .field("new_ls", &controller::new_ls)
      .field("ls_score", &controller::ls_score)
      .field("ls_scoreLevel", &controller::ls_scoreLevel)
      .field("loadText", &controller::loadText)
      // Everything the run uses unconditionally; the ads service and the body parts come at run time.
      .require({"mat",          "cnvs",        "lvl_txt", "speed_txt", "dis_txt",       "health_txt",   "msn_dis_txt",
                "msn_blue_txt", "msn_red_txt", "msn_dis", "msn_blue",  "msn_red",       "pehla_tota",   "dusra_tota",
                "cb_cam",       "countdown",   "anim",    "sk",        "laal_mat",      "neela_mat",    "jhanday_",
                "cam1",         "cam2",        "cam3",    "coll1",     "coll2",         "three3",       "two2",
                "one1",         "tehni",       "pine",    "watta",     "marne_ki_awaz", "flag_ki_awaz", "jeet_ki_awaz"})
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

void controller::start() {
  bool vr = prefs().get_int("mudu", 0) != 0;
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
  choose_mission();
}

void controller::choose_mission() {
  mode = random().range(0, 3);
  if (mode == 2) {
    show_flags(laal_mat);
    target_red = level + 2 + random().range(0, 3);
  } else if (mode == 1) {
    show_flags(neela_mat);
    target_blue = 2 * level + random().range(0, 2);
  } else {
    for (const auto& f : jhanday_) set_active(f, false);
    target = 2 * level;
  }
  set_active(msn_dis, mode == 0);
  set_active(msn_blue, mode == 1);
  set_active(msn_red, mode == 2);
  set_active(coll1, mode != 0);
  set_active(coll2, mode != 0);
}

void controller::show_flags(const std::vector<std::shared_ptr<Material>>& materials) {
  for (size_t i = 0; i < 2 && i < jhanday_.size(); ++i) {
    GameObject* flags = jhanday_[i].get();
    if (!flags) continue;
    flags->set_active(true);
    for (int c = 0; c < 3 && c < flags->transform().child_count(); ++c)
      set_renderer_materials(flags->transform().child(c).game_object(), materials);
  }
}

void controller::shuru_karo() {
  ooo = true;
  invoke("ooo_false", 1);
  invoke("ttt_false", 2);
}

void controller::ooo_false() {
  ooo = false;
  ttt = true;
}

void controller::ttt_false() {
  ttt = false;
  if (rb) rb->set_constraints(kFreezeRotation);
  game_object().send_message("chootia");
  shuru_kar_dia = true;
  set_active(cnvs, mood);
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
  if (!ads.alive()) {
    if (GameObject* o = scenes().find("AdsManager")) ads = o->get_component<AdsController>();
  }

  bool reached = mode == 2   ? red_count >= target_red
                 : mode == 1 ? blue_count >= target_blue
                 : mode == 0 ? dis >= static_cast<float>(target)
                             : false;
  // A ride paused as it reaches its target completes once it resumes: the completion waits on
  // game time, which the pause has stopped, and its screen would hide the pause controls.
  if (reached && !isgo && !isgp) OnGameComplete();

  if (rb) speed = rb->velocity().length();
  dis = (transform().position().z - kDistanceOrigin) / kDistanceScale;

  if (!isgp) {
    Vec3 p = transform().position();
    if (!app().is_editor()) {
      float a = input().acceleration().x;
      p.x += kTiltGain * time().delta() * std::fabs(a) * a;
      transform().set_position(p);
    } else {
      float h = input().axis("Horizontal");
      float v = rb ? rb->velocity().length() : 0.0f;
      p.x += (h / kEditorSideDivisor) * v / kEditorSpeedDivisor;
      transform().set_position(p);
      h = input().axis("Horizontal");
      v = rb ? rb->velocity().length() : 0.0f;
      Vec3 e = transform().euler_angles();
      transform().set_euler_angles({e.x, h * kEditorHeadingGain * v / kEditorSpeedDivisor, e.z});
    }
  }

  if (!shuru_kar_dia) {
    tame += time().delta();
    if (tame > 2)
      wnum = one1;
    else if (tame > 1)
      wnum = two2;
  }

  if (cdown) {
    mc_show = false;
    tame -= time().unscaled_delta();
    if (tame < 1) scenes().load(scenes().active_name());
  }

  if (input().key_up(Key::Escape) && !isgo && !isgp) {
    ShowAds(1);
    isgp = true;
    time().set_time_scale(0);
  }

  if (fade && mat) {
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
}

void controller::on_trigger_enter(Collider& other) {
  GameObject& o = other.game_object();
  const std::string& name = o.name();
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };

  if (o.compare_tag("hurdle") && !satt_lag_gai) {
    satt_lag_gai = true;
    std::shared_ptr<AudioClip> sound;
    float r = 0;
    bool named = true;
    if (has("MEP_Con")) {
      log().info("sukhi tehni");
      r = random().range(0.9f, 1.0f);
      sound = tehni;
    } else if (has("pine")) {
      r = random().range(0.5f, 0.6f);
      sound = pine;
    } else if (has("Mesh")) {
      log().info("watta");
      r = random().range(0.7f, 0.8f);
      sound = watta;
    } else {
      named = false;
    }
    if (named) {
      taqat -= r * speed / 5;
      if (taqat <= 0 && !isgo) {
        play(marne_ki_awaz);
        start_sequence(game_over());
      } else {
        play(sound);
      }
    }
    start_sequence(bahaal_karo());
  }
  if (o.compare_tag("panda")) {
    taqat = 0;
    tweens().shake_position(transform(), 1, {1, 1, 1});
    play(marne_ki_awaz);
    start_sequence(game_over());
  }
  if (o.compare_tag("one1")) {
    log().info("oneee");
    if (pehla_tota && dusra_tota) {
      Vec3 a = pehla_tota->transform().local_position();
      Vec3 b = dusra_tota->transform().local_position();
      dusra_tota->transform().set_local_position({b.x, a.y - kSegmentDrop, a.z + kSegmentLength});
    }
  }
  if (o.compare_tag("two2")) {
    log().info("twooo");
    if (pehla_tota && dusra_tota) {
      Vec3 a = pehla_tota->transform().local_position();
      Vec3 b = dusra_tota->transform().local_position();
      pehla_tota->transform().set_local_position({a.x, b.y - kSegmentDrop, b.z + kSegmentLength});
    }
  }
  if (name == "Box004") {
    play(flag_ki_awaz);
    if (mode == 2)
      ++red_count;
    else if (mode == 1)
      ++blue_count;
    if (red_count >= target_red && blue_count >= target_blue && !awaz_de_di) {
      awaz_de_di = true;
      start_sequence(awaz_nikalo());
    }
    return;
  }
  if (o.compare_tag("finish")) start_sequence(game_over());
}

Sequence controller::bahaal_karo() {
  co_await seconds(1);
  satt_lag_gai = false;
}

Sequence controller::awaz_nikalo() {
  co_await seconds(1);
  play(jeet_ki_awaz);
}

void controller::OnGameComplete() {
  if (iscomplete) return;
  start_sequence(kuta_jeet_gya());
  iscomplete = true;
}

void controller::ShowAds(int32_t type) {
  AdsController* a = ads.get();
  if (!a) return;
  switch (type) {
    case 0:
      a->ShowInterstitialAd();
      a->HideBigBannerAd();
      break;
    case 1:
      a->ShowBigBannerAd();
      a->ShowBannerAd();
      break;
    case 2:
      a->HideBigBannerAd();
      a->HideBannerAd();
      break;
    case 3:
      a->ShowInterstitialAd();
      break;
    case 5:
      a->HideBannerAd();
      break;
    default:
      break;
  }
}

void controller::OnAnalyticsEvents(const std::string& type, int32_t value) {
  log().info("type: " + type + "   :: value: " + std::to_string(value));
  if (AdsController* a = ads.get())
    if (auto* events = a->game_object().get_component<CustomEvents>()) events->LevelEvent(type, value);
}

void controller::store_best() {
  if (dis > prefs().get_float("best", 0)) prefs().set_float("best", dis);
}

Sequence controller::kuta_jeet_gya() {
  isgo = true;
  ywyl = true;
  level += 1;
  mc_show = true;
  start_sequence(mc_false());
  store_best();
  // Until the completion is reported, the creature can still fail the run; then the failure's
  // own sequence reports and reloads and this one stops, so a run reports one outcome.
  if (!mood) {
    co_await seconds(1);
    if (!ywyl) co_return;
    isloading = true;
    co_await seconds(0.5);
    if (!ywyl) co_return;
    ShowAds(3);
    co_await real_seconds(2);
  } else {
    co_await real_seconds(2);
  }
  if (!ywyl) co_return;
  OnAnalyticsEvents("LevelCompleted", level);
  outcome_sent = true;
  isloading = false;
  fade_in();
  co_await real_seconds(1);
  scenes().load(scenes().active_name());
}

Sequence controller::mc_false() {
  co_await seconds(1);
  mc_show = false;
}

Sequence controller::game_over() {
  // Already failing, or the completion has been reported: a deadly contact changes nothing.
  if (isgo && (!ywyl || outcome_sent)) co_return;
  isloading = false;  // an overturned completion's loading screen gives way to game over
  time().set_time_scale(0);
  if (rb) rb->set_velocity({0, 0, 0});
  ywyl = false;
  isgo = true;
  co_await real_seconds(0.3);
  OnAnalyticsEvents("LevelFailed", level);
  co_await real_seconds(0.5);
  store_best();
  tame = 3;
  fade_in();
  if (mood) {
    level = 1;
    time().set_time_scale(1);
    co_await seconds(1);
    cdown = true;
  } else {
    ShowAds(1);
    level = 1;
  }
}

Sequence controller::waitloadScene(int32_t scene_index) {
  isloading = true;
  co_await real_seconds(0.5);
  if (scene_index == 1) ShowAds(0);
  if (scene_index == 0) ShowAds(3);
  co_await real_seconds(2);
  time().set_time_scale(1);
  scenes().load(scene_index);
}

Sequence controller::AdWait() {
  co_await real_seconds(0.5);
  ShowAds(1);
}

Sequence controller::waittoResumeScene(int32_t val) {
  isloading = true;
  co_await real_seconds(0.5);
  ShowAds(val);
  co_await real_seconds(2);
  isloading = false;
  time().set_time_scale(1);
  isgp = false;
}

void controller::on_pause_control() {
  start_sequence(AdWait());
  isgp = true;
  time().set_time_scale(0);
}

}  // namespace sw
