// The ride's overlay: mission screen with the countdown, ready and go pictures, the running HUD,
// pause, success, game over and the loading overlay, in the Simple and the VR (one per eye) layout.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/canvas_fit.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "ride/controller.h"

namespace sw {

namespace {

constexpr float kEyeWidth = 640;         // VR layout: the right eye's half starts here
constexpr double kShareNoteSeconds = 4;  // what SHARE did stays on the screen this long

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

// What ended a failed run, as the game-over screen says it.
std::string_view ended_by(RunEnd end) {
  switch (end) {
    case RunEnd::Health:
      return "OUT OF HEALTH";
    case RunEnd::Creature:
      return "RAN INTO THE CREATURE";
    case RunEnd::Course:
      return "LEFT THE COURSE";
    case RunEnd::Bear:
      return "CAUGHT BY THE BEAR";
    case RunEnd::None:
      break;
  }
  return {};
}

// One pass of drawing for one controller, on a canvas fitted to the GUI's safe area: the
// reference layout's elements keep to their corners and edges, the backdrops fill the screen.
class Hud {
 public:
  Hud(controller& c, Gui& g, const Input& input, const CanvasFit& fit, const Rect& whole_screen)
      : c_(c),
        g_(g),
        fit_(fit),
        screen_(whole_screen),
        tilt_(input.has_accelerometer()),
        finger_(input.steers_by_touch()) {}

  // The band across the top of the screen, down to the reference's 115.
  void band() { g_.draw_texture({screen_.x, screen_.y, screen_.width, 115 - screen_.y}, c_.kala); }

  // Simple layout: once, kept in the middle; VR layout: in the left eye's half, then in the right.
  void twice(Rect simple, Rect left, const std::shared_ptr<Texture>& texture) {
    if (!c_.mood) {
      g_.draw_texture(at(simple, CanvasFit::kCentre), texture);
      return;
    }
    g_.draw_texture(eye(left, 0), texture);
    g_.draw_texture(eye(left, 1), texture);
  }

  void mission() {
    g_.draw_texture(screen_, c_.gstart_bg);
    g_.draw_texture(at({387, 12, 506, 216}, CanvasFit::kTop), c_.title);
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
      twice({240, 258, 800, 130}, {20, 276, 600, 98}, finger_ && c_.ishara_ungli ? c_.ishara_ungli : c_.ishara);
  }

  void running() {
    if (c_.mood) {
      canvas_texts();
      return;
    }
    constexpr Vec2 left = CanvasFit::kTopLeft, right = CanvasFit::kTopRight;
    // The pause takes effect at once, but this pass still draws the whole HUD.
    if (control(at({1182, 14, 84, 84}, right), c_.pause, controller::kPauseButton)) c_.press(kPauseControl);
    g_.draw_texture(at({10, 10, 100, 100}, left), c_.saadaLevel);
    g_.label(at({10, 16, 100, 100}, left), Line().integer(c_.ride_level).view(), c_.ls_scoreLevel);
    // Two columns of two values, each under its icon.
    g_.draw_texture(at({0, 120, 220, 240}, left), c_.saadaKhabba);
    g_.draw_texture(at({0, 239, 220, 2}, left), c_.saadaLine);
    g_.draw_texture(at({1060, 120, 220, 240}, right), c_.saadaSajja);
    g_.draw_texture(at({1060, 239, 220, 2}, right), c_.saadaLine);
    g_.draw_texture(at({87, 128, 45, 55}, left), c_.saadaDistance);
    g_.label(at({0, 186, 220, 44}, left), Line().fixed(c_.dis, 1).text(" Km").view(), c_.ls_score);
    g_.draw_texture(at({87, 247, 45, 55}, left), c_.saadaHealth);
    g_.label(at({0, 305, 220, 44}, left), Line().fixed(c_.taqat, 0).text("%").view(), c_.ls_score);
    g_.draw_texture(at({1147, 128, 45, 55}, right), c_.saadaSpeed);
    g_.label(at({1060, 186, 220, 44}, right), Line().fixed(c_.speed / 3, 0).text("Km/h").view(), c_.ls_score);
    if (const std::shared_ptr<Texture>* icon = mission_icon()) {
      g_.draw_texture(at({1147, 247, 45, 55}, right), *icon);
      g_.label(at({1060, 305, 220, 44}, right), progress().view(), c_.ls_score);
    }
  }

  void paused() {
    constexpr Vec2 a = CanvasFit::kRight;
    g_.draw_texture(screen_, c_.kala);
    g_.draw_texture(at({648, 145, 625, 625}, a), c_.gpaused);
    g_.draw_texture(at({689, 230, 543, 74}, a), c_.gpTxt);
    if (control(at({760, 540, 90, 80}, a), c_.menu, controller::kMenuButton)) c_.on_menu_control();
    if (control(at({920, 540, 80, 80}, a), c_.restart, controller::kRestartButton)) c_.on_restart_control();
    if (control(at({1070, 540, 90, 80}, a), c_.resume, controller::kResumeButton)) c_.press(kResumeControl);
  }

  // The success picture with the run's results in the middle of its lower board.
  void success() {
    constexpr float kBoardTop = 456, kBoardHeight = 312;  // where the picture draws the board
    twice({320, 0, 640, 800}, {0, 0, 640, 800}, c_.successs);
    const float y = kBoardTop + (kBoardHeight - results_height()) / 2;
    for (int e = 0; e < (c_.mood ? 2 : 1); ++e) {
      auto place = [&](Rect simple) {
        return c_.mood ? eye({simple.x - 320, simple.y, simple.width, simple.height}, e)
                       : at(simple, CanvasFit::kCentre);
      };
      results(place, 370, 910, y);
    }
  }

  void game_over() {
    if (c_.mood) {
      // No controls: the run restarts by itself.
      Line text;
      text.text("STARTING IN ").fixed(c_.tame, 0);
      for (int e = 0; e < 2; ++e) {
        auto place = [&](Rect left) { return eye(left, e); };
        g_.draw_texture(place({40, 90, 560, 305}), c_.natija_bg);
        results(place, 70, 570, 104);
      }
      g_.draw_texture(eye({0, 400, 640, 232}, 0), c_.gover);
      g_.draw_texture(eye({0, 400, 640, 232}, 1), c_.gover);
      g_.label(eye({160, 580, 40, 20}, 0), text.view(), c_.new_ls);
      g_.label(eye({160, 580, 40, 20}, 1), text.view(), c_.new_ls);
      return;
    }
    constexpr Vec2 a = CanvasFit::kRight;
    g_.draw_texture(screen_, c_.kala);
    g_.draw_texture(at({690, 100, 570, 670}, a), c_.gpaused);
    g_.draw_texture(at({780, 140, 390, 73}, a), c_.goTxt);
    g_.draw_texture(at({720, 235, 510, 330}, a), c_.natija_bg);
    results([&](Rect r) { return at(r, a); }, 750, 1200, 252);
    // The middle of the row is left for one more control.
    if (control(at({760, 640, 90, 80}, a), c_.menu, controller::kMenuButton)) c_.on_menu_control();
    if (control(at({1100, 640, 80, 80}, a), c_.restart, controller::kRestartButton)) c_.on_restart_control();
  }

  void loading() {
    constexpr Vec2 a = CanvasFit::kRight;
    g_.draw_texture(screen_, c_.kala);
    g_.draw_texture(at({750, 250, 506, 216}, a), c_.title);
    g_.label(at({1020, 670, 40, 20}, a), "Loading...", c_.loadText);
  }

  // SHARE, once the run has its outcome (Simple layout): in the game-over row's middle, and in
  // the corner of the completion's screens, over their loading overlay too (it soon covers them).
  void share(RunPhase p) {
    if (!c_.can_share()) return;
    const bool failed = p == RunPhase::Failed;
    if (failed && c_.isloading) return;
    const Vec2 a = failed ? CanvasFit::kRight : CanvasFit::kBottomRight;
    const Rect button = failed ? Rect{935, 640, 80, 80} : Rect{1170, 680, 90, 90};
    if (g_.button(at(button, a), "", c_.share, controller::kShareButton)) c_.share_ride();
    if (c_.share_note.empty() || c_.time_now() - c_.share_note_at > kShareNoteSeconds) return;
    const Rect note = failed ? Rect{720, 582, 510, 40} : Rect{650, 730, 500, 40};
    g_.label(at(note, a), c_.share_note, failed ? c_.ls_note : c_.loadText);
  }

 private:
  Rect at(const Rect& r, Vec2 anchor) const { return fit_.anchored(r, anchor); }

  // VR layout: a rectangle of the left eye's 640-wide half of the reference, kept in the middle
  // of that eye's half of the canvas (0 left, 1 right): each eye's copy half the screen apart.
  Rect eye(const Rect& left, int e) const {
    const float half = fit_.size.x / 2;
    return {left.x + (half - kEyeWidth) / 2 + static_cast<float>(e) * half,
            left.y + (fit_.size.y - fit_.reference.y) / 2, left.width, left.height};
  }

  void twice_label(Rect simple, Rect left, std::string_view text, const GuiStyle& style) {
    if (!c_.mood) {
      g_.label(at(simple, CanvasFit::kCentre), text, style);
      return;
    }
    g_.label(eye(left, 0), text, style);
    g_.label(eye(left, 1), text, style);
  }

  static constexpr float kResultRow = 56;  // from one row of the results to the next

  // How tall the results stand: their rows, and NEW BEST below them.
  float results_height() const {
    const bool flags = c_.mode == MissionKind::RedFlags || c_.mode == MissionKind::BlueFlags;
    const int rows = 2 + (flags ? 1 : 0) + (ended_by(c_.khatam_wajah).empty() ? 0 : 1);
    return rows * kResultRow + (c_.naya_record ? kResultRow : 0);
  }

  // The run's results in rows between x0 and x1 from y down, placed by `place`: the distance, the
  // best, the flags of a flag mission, what ended a failed run, and NEW BEST when it was raised.
  template <class Place>
  void results(const Place& place, float x0, float x1, float y) {
    const float w = x1 - x0;
    auto row = [&](std::string_view name, std::string_view value) {
      g_.label(place({x0, y, w * 0.45f, 50}), name, c_.natija_label);
      g_.label(place({x0 + w * 0.45f, y, w * 0.55f, 50}), value, c_.natija_value);
      y += kResultRow;
    };
    row("DISTANCE", Line().fixed(c_.natija_dis, 1).text(" Km").view());
    row("BEST", Line().fixed(c_.natija_best, 1).text(" Km").view());
    switch (c_.mode) {
      case MissionKind::RedFlags:
        row("FLAGS", Line().integer(c_.red_count).text(" / ").integer(c_.target_red).view());
        break;
      case MissionKind::BlueFlags:
        row("FLAGS", Line().integer(c_.blue_count).text(" / ").integer(c_.target_blue).view());
        break;
      case MissionKind::Distance:
        break;
    }
    if (std::string_view end = ended_by(c_.khatam_wajah); !end.empty()) {
      g_.label(place({x0, y, w, 50}), end, c_.natija_end);
      y += kResultRow;
    }
    if (c_.naya_record) g_.label(place({x0, y + 4, w, 50}), "NEW BEST", c_.natija_new);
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
    set(c_.lvl_txt, Line().integer(c_.ride_level));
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
  const CanvasFit& fit_;
  const Rect screen_;  // the whole screen in canvas units: backdrops fill it, notch and all
  bool tilt_;          // an accelerometer steers: no hint
  bool finger_;        // a finger on the screen's halves steers: its hint, not the keys'
};

}  // namespace

void controller::on_gui() {
  Gui& g = gui();
  // The layout pass draws nothing and no control acts in it; the passes after it do all there is.
  if (g.event_type() == GuiEventType::Layout) return;
  if (g.event_type() == GuiEventType::Repaint) press_played_controls();
  // One scale for both axes, into the part of the screen no notch covers.
  const CanvasFit fit = CanvasFit::into(g.safe_area(), {native_width, native_height});
  g.set_matrix(fit.matrix());
  const Rect whole = fit.to_canvas({0, 0, static_cast<float>(screen().width()), static_cast<float>(screen().height())});
  Hud hud(*this, g, input(), fit, whole);
  // The band sits under everything in the Simple layout.
  if (!mood) hud.band();
  // One screen at a time: the loading overlay stands in for the screen beneath it.
  if (isloading) {
    hud.loading();
    if (!mood && is_over(phase())) hud.share(phase());
    return;
  }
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
    // The success picture, with the results, until the next run loads: long enough to read them.
    case RunPhase::Success:
    case RunPhase::Completing:
    case RunPhase::Completed:
      hud.success();
      break;
    case RunPhase::Failed:
    case RunPhase::Restarting:
      hud.game_over();
      break;
  }
  if (!mood && is_over(phase())) hud.share(phase());
}

}  // namespace sw
