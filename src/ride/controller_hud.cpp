// The ride's overlay: mission screen with the countdown, ready and go pictures, the running HUD,
// pause, success, game over and the loading overlay, in the Simple and the VR (one per eye) layout.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/number_text.h"
#include "platform/screen.h"
#include "ride/controller.h"

namespace sw {

namespace {

constexpr float kEyeWidth = 640;  // VR layout: the right eye's half starts here

// A line of HUD text put together in place: the HUD writes its numbers every frame.
class Line {
 public:
  Line& text(std::string_view t) {
    size_t n = std::min(t.size(), sizeof buf_ - size_);
    std::copy_n(t.data(), n, buf_ + size_);
    size_ += n;
    return *this;
  }
  Line& integer(int v) {
    auto [end, ec] = std::to_chars(buf_ + size_, buf_ + sizeof buf_, v);
    if (ec == std::errc()) size_ = static_cast<size_t>(end - buf_);
    return *this;
  }
  // Fixed-point with the given number of decimals ("F1", "F0"), rounded as printf rounds. A value
  // that rounds to zero shows no sign: the rider starts just short of the distance origin.
  Line& fixed(float value, int decimals) {
    char* start = buf_ + size_;
    auto [end, ec] = fixed_to_chars(start, buf_ + sizeof buf_, static_cast<double>(value), decimals);
    if (ec != std::errc()) return *this;
    std::string_view s(start, static_cast<size_t>(end - start));
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) {
      std::copy(start + 1, end, start);
      --end;
    }
    size_ = static_cast<size_t>(end - buf_);
    return *this;
  }
  std::string_view view() const { return {buf_, size_}; }

 private:
  char buf_[96];
  size_t size_ = 0;
};

Rect right_eye(Rect left) { return {left.x + kEyeWidth, left.y, left.width, left.height}; }

// One pass of drawing for one controller.
class Hud {
 public:
  Hud(controller& c, Gui& g, const Input& input)
      : c_(c), g_(g), tilt_(input.has_accelerometer()), finger_(input.steers_by_touch()) {}

  // Simple layout: once; VR layout: in the left half, then in the right.
  void twice(Rect simple, Rect left, const std::shared_ptr<Texture>& texture) {
    if (!c_.mood) {
      g_.draw_texture(simple, texture);
      return;
    }
    g_.draw_texture(left, texture);
    g_.draw_texture(right_eye(left), texture);
  }

  void mission() {
    g_.draw_texture({0, 0, 1280, 800}, c_.gstart_bg);
    twice({320, 400, 640, 232}, {0, 400, 640, 232}, c_.new_game);
    twice({591, 650, 97, 129}, {271, 650, 97, 129}, c_.wnum);
    const std::shared_ptr<Texture>* icon = nullptr;
    Line text;
    const GuiStyle* style = nullptr;
    Rect simple_text{545, 536, 40, 20}, left_text{225, 536, 40, 20};
    switch (c_.mode) {
      case MissionKind::RedFlags:
        icon = &c_.redf;
        text.text("Pick ").integer(c_.target_red).text(" RED Flags");
        style = &c_.ls_laal;
        break;
      case MissionKind::BlueFlags:
        icon = &c_.bluf;
        text.text("Pick ").integer(c_.target_blue).text(" BLUE Flags");
        style = &c_.ls_neela;
        break;
      case MissionKind::Distance:
        text.text("Survive for ").integer(c_.target).text(" Km");
        style = &c_.new_ls;
        simple_text = {480, 525, 40, 20};
        left_text = {160, 525, 40, 20};
        break;
    }
    // Both eyes' icons come before both eyes' texts.
    if (icon) twice({495, 525, 36, 42}, {175, 525, 36, 42}, *icon);
    if (style) twice_label(simple_text, left_text, text.view(), *style);
    // Between the title and the mission, clear of the banners' corners.
    if (!tilt_)
      twice({320, 258, 640, 130}, {48, 270, 544, 110}, finger_ && c_.ishara_ungli ? c_.ishara_ungli : c_.ishara);
  }

  void running() {
    if (c_.mood) {
      canvas_texts();
      return;
    }
    // The pause takes effect at once, but this pass still draws the whole HUD.
    if (control({1212, 10, 70, 70}, c_.pause, controller::kPauseButton)) c_.on_pause_control();
    g_.draw_texture({10, 10, 100, 100}, c_.saadaLevel);
    g_.label({10, 10, 100, 100}, Line().integer(controller::level).view(), c_.ls_scoreLevel);
    g_.draw_texture({0, 120, 100, 200}, c_.saadaKhabba);
    g_.draw_texture({0, 219, 100, 2}, c_.saadaLine);
    g_.draw_texture({1180, 120, 100, 200}, c_.saadaSajja);
    g_.draw_texture({1180, 219, 100, 2}, c_.saadaLine);
    g_.draw_texture({15, 130, 45, 55}, c_.saadaDistance);
    g_.label({0, 185, 80, 20}, Line().fixed(c_.dis, 1).text(" Km").view(), c_.ls_score);
    g_.draw_texture({15, 230, 45, 55}, c_.saadaHealth);
    g_.label({0, 285, 80, 20}, Line().fixed(c_.taqat, 0).text("%").view(), c_.ls_score);
    g_.draw_texture({1220, 130, 45, 55}, c_.saadaSpeed);
    g_.label({1195, 185, 80, 20}, Line().fixed(c_.speed / 3, 0).text("Km/h").view(), c_.ls_score);
    if (const std::shared_ptr<Texture>* icon = mission_icon()) {
      g_.draw_texture({1220, 230, 45, 55}, *icon);
      g_.label({1200, 287, 80, 20}, progress().view(), c_.ls_score);
    }
  }

  void paused() {
    g_.draw_texture({0, 0, 1280, 800}, c_.kala);
    g_.draw_texture({648, 145, 625, 625}, c_.gpaused);
    g_.draw_texture({689, 230, 543, 74}, c_.gpTxt);
    if (control({760, 540, 90, 80}, c_.menu, controller::kMenuButton)) c_.on_menu_control();
    if (control({920, 540, 80, 80}, c_.restart, controller::kRestartButton)) c_.on_restart_control();
    if (control({1070, 540, 90, 80}, c_.resume, controller::kResumeButton)) c_.on_resume_control();
  }

  void game_over() {
    if (c_.mood) {
      // No controls: the run restarts by itself.
      g_.draw_texture({0, 400, 640, 232}, c_.gover);
      g_.draw_texture(right_eye({0, 400, 640, 232}), c_.gover);
      Line text;
      text.text("STARTING IN ").fixed(c_.tame, 0);
      g_.label({160, 580, 40, 20}, text.view(), c_.new_ls);
      g_.label(right_eye({160, 580, 40, 20}), text.view(), c_.new_ls);
      return;
    }
    g_.draw_texture({0, 0, 1280, 800}, c_.kala);
    g_.draw_texture({720, 220, 500, 500}, c_.gpaused);
    g_.draw_texture({765, 280, 390, 73}, c_.goTxt);
    if (control({760, 560, 90, 80}, c_.menu, controller::kMenuButton)) c_.on_menu_control();
    if (control({1070, 560, 80, 80}, c_.restart, controller::kRestartButton)) c_.on_restart_control();
  }

  void loading() {
    g_.draw_texture({0, 0, 1280, 800}, c_.kala);
    g_.draw_texture({750, 250, 506, 216}, c_.title);
    g_.label({1020, 670, 40, 20}, "Loading...", c_.loadText);
  }

 private:
  void twice_label(Rect simple, Rect left, std::string_view text, const GuiStyle& style) {
    if (!c_.mood) {
      g_.label(simple, text, style);
      return;
    }
    g_.label(left, text, style);
    g_.label(right_eye(left), text, style);
  }

  // A button of a screen. While the loading overlay covers the screen its buttons are hidden, so
  // a tap there starts nothing (else a second tap would run the sequence, and its ads, twice).
  bool control(const Rect& rect, const GuiStyle& style, std::string_view id) {
    bool clicked = g_.button(rect, "", style, id);
    return clicked && !c_.isloading;
  }

  // The running HUD's mission icon; null for a mode a scene made up.
  const std::shared_ptr<Texture>* mission_icon() const {
    switch (c_.mode) {
      case MissionKind::RedFlags:
        return &c_.saadaFlagIconRed;
      case MissionKind::BlueFlags:
        return &c_.saadaFlagIconBlue;
      case MissionKind::Distance:
        return &c_.saadaDistanceIcon;
    }
    return nullptr;
  }

  Line progress() const {
    Line line;
    switch (c_.mode) {
      case MissionKind::RedFlags:
        return line.integer(c_.red_count).text(" / ").integer(c_.target_red);
      case MissionKind::BlueFlags:
        return line.integer(c_.blue_count).text(" / ").integer(c_.target_blue);
      case MissionKind::Distance:
        break;
    }
    return line.integer(c_.target).text(" Km");
  }

  // The VR HUD lives on the canvas; only the run's own mission text is written.
  void canvas_texts() {
    auto set = [](const Ref<Text>& t, const Line& line) {
      if (t) t->text.assign(line.view());
    };
    set(c_.lvl_txt, Line().integer(controller::level));
    set(c_.speed_txt, Line().fixed(c_.speed / 3, 1).text(" Km/h"));
    set(c_.dis_txt, Line().fixed(c_.dis, 1).text(" Km"));
    set(c_.health_txt, Line().fixed(c_.taqat, 0).text("%"));
    switch (c_.mode) {
      case MissionKind::RedFlags:
        set(c_.msn_red_txt, progress());
        break;
      case MissionKind::BlueFlags:
        set(c_.msn_blue_txt, progress());
        break;
      case MissionKind::Distance:
        set(c_.msn_dis_txt, progress());
        break;
    }
  }

  controller& c_;
  Gui& g_;
  bool tilt_;    // an accelerometer steers: no hint
  bool finger_;  // a finger on the screen's halves steers: its hint, not the keys'
};

}  // namespace

void controller::on_gui() {
  Gui& g = gui();
  // The layout pass draws nothing and no control acts in it; the passes after it do all there is.
  if (g.event_type() == GuiEventType::Layout) return;
  g.set_matrix(Mat4::scale(
      {static_cast<float>(screen().width()) / native_width, static_cast<float>(screen().height()) / native_height, 1}));
  Hud hud(*this, g, input());
  // The band sits under everything in the Simple layout.
  if (!mood) g.draw_texture({0, 0, 1280, 115}, kala);
  switch (phase()) {
    case RunPhase::Mission:
      hud.mission();
      break;
    case RunPhase::Ready:
      hud.twice({320, 400, 640, 232}, {0, 400, 640, 232}, readyy);
      break;
    case RunPhase::Go:
      hud.twice({320, 400, 640, 232}, {0, 400, 640, 232}, goo);
      break;
    case RunPhase::Riding:
      hud.running();
      break;
    case RunPhase::Paused:
      hud.paused();
      break;
    case RunPhase::Success:
      hud.twice({320, 0, 640, 800}, {0, 0, 640, 800}, successs);
      break;
    case RunPhase::Completing:
    case RunPhase::Completed:
      break;  // only the band and the loading overlay
    case RunPhase::Failed:
    case RunPhase::Restarting:
      hud.game_over();
      break;
  }
  if (isloading) hud.loading();
}

}  // namespace sw
