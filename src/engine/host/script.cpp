/*
 * Turns script text into a time-ordered list of events. Each line loses its comment, is split into
 * words at whitespace, and is checked against the argument count and types of its command. The
 * first bad line ends the parse with its number in the error, so a caller gets either the whole
 * script or nothing.
 */
#include "engine/host/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/number_text.h"

namespace sw {

namespace {

// The number must fill the whole word: "1.5s" stops at the "s" and is refused. The finite check
// also turns away infinities and NaN.
bool parse_number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = number_from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Tilt and pointer values are floats: a number beyond their range would turn into infinity.
bool parse_float(const std::string& s, float& out) {
  // Parsed as a double first, so that 1e39, which a double can hold but a float can't, is refused
  // rather than converted.
  double d;
  if (!parse_number(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool parse_int(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // A '#' cuts the line wherever it stands, even inside a name. Blank and comment lines have
    // already been counted, so error numbers match the text.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> words;
    for (std::string w; ls >> w;) words.push_back(w);
    if (words.empty()) continue;
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    ScriptEvent e;
    e.line = line_no;
    if (!parse_number(words[0], e.t) || e.t < 0) return bad("\"" + words[0] + "\" is not a time in seconds");
    if (words.size() < 2) return bad("a command must follow the time");
    const std::string& cmd = words[1];
    // Can't wrap below zero, because the check above guarantees two words. Names can't hold
    // spaces: "3 click Big Door" has two arguments and fails the count.
    size_t args = words.size() - 2;
    auto need = [&](size_t n) { return args == n; };
    if (cmd == "tilt") {
      if (!need(1) || !parse_float(words[2], e.x)) return bad("usage: T tilt X");
      e.kind = ScriptEvent::Kind::Tilt;
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
      if (!need(1)) return bad("usage: T " + cmd + " NAME");
      e.key = key_from_name(words[2]);
      if (e.key == Key::None) return bad("unknown key \"" + words[2] + "\"");
      e.kind = cmd == "key"       ? ScriptEvent::Kind::Key
               : cmd == "keydown" ? ScriptEvent::Kind::KeyDown
                                  : ScriptEvent::Kind::KeyUp;
    } else if (cmd == "tap") {
      if (!need(2) || !parse_float(words[2], e.x) || !parse_float(words[3], e.y)) return bad("usage: T tap X Y");
      e.kind = ScriptEvent::Kind::Tap;
    } else if (cmd == "touch") {
      // The count is tested first and short-circuits, so words[5] is read only when all six words
      // exist.
      if (!need(4) || !parse_int(words[3], e.finger) || !parse_float(words[4], e.x) || !parse_float(words[5], e.y))
        return bad("usage: T touch PHASE ID X Y");
      const std::string& p = words[2];
      if (p == "began")
        e.phase = TouchPhase::Began;
      else if (p == "moved")
        e.phase = TouchPhase::Moved;
      else if (p == "stationary")
        e.phase = TouchPhase::Stationary;
      else if (p == "ended")
        e.phase = TouchPhase::Ended;
      else if (p == "cancelled" || p == "canceled")
        e.phase = TouchPhase::Canceled;
      else
        return bad("unknown touch phase \"" + p + "\" (began, moved, stationary, ended, cancelled)");
      e.kind = ScriptEvent::Kind::Touch;
    } else if (cmd == "button" || cmd == "click") {
      if (!need(1)) return bad("usage: T " + cmd + " NAME");
      e.kind = cmd == "button" ? ScriptEvent::Kind::Button : ScriptEvent::Kind::Click;
      e.name = words[2];
    } else if (cmd == "background" || cmd == "foreground" || cmd == "quit") {
      if (!need(0)) return bad(cmd + " takes no arguments");
      e.kind = cmd == "background"   ? ScriptEvent::Kind::Background
               : cmd == "foreground" ? ScriptEvent::Kind::Foreground
                                     : ScriptEvent::Kind::Quit;
    } else {
      return bad("unknown command \"" + cmd + "\"");
    }
    events.push_back(std::move(e));
  }
  // Lines may be written in any order, and the player depends on this sort because it stops at the
  // first event not yet due. Stability keeps a keydown ahead of a keyup written after it for the
  // same time.
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
  return events;
}

}  // namespace sw
