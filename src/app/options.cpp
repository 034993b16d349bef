/*
 * Turns the command line into an AppOptions, or into one error message. parse_options walks the
 * arguments once from left to right, and an option that takes a value pulls in the argument after
 * it. The helpers above it check that text, and they rest on parse_num, which accepts a text only
 * when the whole of it is a number. File names, the scene and the ads text are kept as given;
 * nothing is opened here.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "engine/core/utf8.h"
#include "platform/number_text.h"

namespace sw {

namespace {

// "60" passes, while "60x" and an empty text are refused. After a refusal `out` may still have
// been written to, so a caller must not use it then.
template <class T>
bool parse_num(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = number_from_chars(s.data(), end, out);
  else
    r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// A finite number from `least` to `most`.
template <class T>
bool parse_between(std::string_view s, T least, T most, T& out) {
  return parse_num(s, out) && std::isfinite(out) && out >= least && out <= most;
}

// The first colon splits, so the file name may hold more of them: "2.5:a:b.png" gives 2.5 seconds
// and "a:b.png".
bool parse_timed(std::string_view v, TimedFile& out) {
  auto colon = v.find(':');
  if (colon == std::string_view::npos) return false;
  double t;
  // NaN and infinity would both pass the test for t < 0, hence the finite test.
  if (!parse_num(v.substr(0, colon), t) || !std::isfinite(t) || t < 0) return false;
  std::string file(v.substr(colon + 1));
  if (file.empty()) return false;
  out = {t, file};
  return true;
}

// KEY=VALUE, the value an integer or a float by its literal.
bool parse_pref(std::string_view option, std::string_view v, AppOptions::PrefValue& out, std::string& error) {
  auto eq = v.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "bad value for " + std::string(option) + ": \"" + std::string(v) + "\" (KEY=VALUE)";
    return false;
  }
  std::string key(v.substr(0, eq));
  // prefs.json is JSON text: a key it cannot hold would only fail later, when it is saved.
  if (!is_utf8(key)) {
    error = "bad value for " + std::string(option) + ": the key is not UTF-8 text";
    return false;
  }
  std::string_view lit = v.substr(eq + 1);
  int iv;
  float fv;
  // The integer is tried first, so "3" is stored as an int and "3.0" as a float. One too large for
  // int, such as 3000000000, fails here and is tried as a float.
  if (parse_num(lit, iv)) {
    out = {key, iv};
  } else if (parse_num(lit, fv) && std::isfinite(fv)) {
    out = {key, fv};
  } else {
    error = "bad value for " + std::string(option) + ": \"" + std::string(v) +
            "\" (the value is an integer or a finite decimal number)";
    return false;
  }
  return true;
}

// Seconds since 1970 UTC, or YYYY-MM-DDTHH:MM:SS with an optional Z.
bool parse_clock(std::string_view v, double& out) {
  // A text that is one number as a whole is decided here, in range or not, and never tried as a
  // date.
  if (parse_num(v, out)) return std::isfinite(out) && out >= 0 && out < 1e11;
  if (!v.empty() && v.back() == 'Z') v.remove_suffix(1);
  int y, mo, d, h, mi, sec;
  // The length is tested first, which keeps the indexes up to 16 inside the text.
  if (v.size() != 19 || v[4] != '-' || v[7] != '-' || v[10] != 'T' || v[13] != ':' || v[16] != ':') return false;
  if (!parse_num(v.substr(0, 4), y) || !parse_num(v.substr(5, 2), mo) || !parse_num(v.substr(8, 2), d) ||
      !parse_num(v.substr(11, 2), h) || !parse_num(v.substr(14, 2), mi) || !parse_num(v.substr(17, 2), sec))
    return false;
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
  // Days from the civil date (the proleptic Gregorian calendar).
  const int yy = mo <= 2 ? y - 1 : y;
  // Years are counted from March, so a leap day comes last in its year, and January and February
  // belong to the year before. 2025-03-01 gives era 5 and yoe 25.
  const int era = yy / 400, yoe = yy - era * 400;
  // The fraction is the number of days before the month, counted from March: 155 / 5 = 31 for
  // April, 308 / 5 = 61 for May.
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2025-03-01, doy is 0 and doe is 25 * 365 + 6 - 0 = 9131, so days is 730485 + 9131 - 719468
  // = 20148. 1970-01-01 comes out as 0.
  const double days = era * 146097.0 + doe - 719468;
  // `days` is a double because an int product would overflow from day 24856 on.
  out = days * 86400 + h * 3600 + mi * 60 + sec;
  return true;
}

}  // namespace

// The upper level is spliced in from kMaxLevel, the same constant that --level is checked against.
std::string usage() {
  return R"(usage: slopewood [OPTIONS]
  --headless            no window and no audio device; fixed frame time, as fast as the CPU allows
  --seconds S           quit after S seconds of real time
  --frames N            quit after N frames
  --scene N|NAME        first scene (default 0, the menu)
  --data-dir DIR        where prefs.json, analytics.jsonl and screenshots live
  --set KEY=VALUE       store a preference before the first scene loads (integer or float)
  --set-for-run KEY=VALUE
                        a preference for this run only, never saved (integer or float)
  --level N             initial level of the ride, 1 to )" +
         std::to_string(kMaxLevel) + R"(
  --seed N              seed of the shared random generator and of the ads sandbox
  --script FILE         timed input events, one "T COMMAND ARGS" per line
  --log FILE            write every log line as "FRAME SECONDS LEVEL MESSAGE"
  --dump T:FILE         write the state as JSON at T seconds (repeatable)
  --screenshot T:FILE   write a PNG of the frame at T seconds (repeatable)
  --size WxH            screen size in pixels (default 1280x800)
  --dpi N               the screen's density (160: a pixel a point; default the display's)
  --insets L,T,R,B      where notches and bars cut into the screen, in pixels
  --fps N               headless frame rate (default 60)
  --ads K=V,...         ads sandbox: fill, latency, dismiss, fallback.fill, paid, thread
  --autopilot           a built-in player steers for the mission
  --editor              development-editor input (the Horizontal axis steers)
  --replay FILE         watch a recorded ride (a shared ride's file)
  --ride LINK           a shared ride's link (or its ride=... part): the menu offers to watch or race it
  --record FILE         at the end, write the recording of the last ride that came to its end
  --clock TIME          the wall clock starts at TIME: seconds since 1970 UTC, or YYYY-MM-DDTHH:MM:SSZ
  --help, --version
)";
}

// Stops at the first bad argument with `error` set; `o` then keeps what was stored before it, so
// it is of use only after true. A repeated option overwrites its earlier value, except those that
// append to a list. --help does not end the walk: what follows it is still checked.
bool parse_options(int argc, const char* const* argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument whatever it looks like, a leading "--" included, and moves `i` on so
    // that the loop does not read it as an option.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view v) {
      error = "bad value for " + std::string(a) + ": \"" + std::string(v) + "\"";
      return false;
    };
    std::string_view v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--autopilot")
      o.autopilot = true;
    else if (a == "--editor")
      o.editor = true;
    else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!parse_num(v, s) || !std::isfinite(s) || s < 0) return bad(v);
      o.seconds = s;
    } else if (a == "--frames") {
      int64_t n;
      if (!value(v)) return false;
      if (!parse_num(v, n) || n < 0) return bad(v);
      o.frames = n;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (v.empty()) return bad(v);
      o.scene = std::string(v);
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) return bad(v);
      o.data_dir = std::string(v);
    } else if (a == "--set" || a == "--set-for-run") {
      AppOptions::PrefValue pref;
      if (!value(v)) return false;
      // parse_pref has already written its own message, so bad() is not used here.
      if (!parse_pref(a, v, pref, error)) return false;
      (a == "--set" ? o.prefs : o.run_prefs).push_back(std::move(pref));
    } else if (a == "--level") {
      int n;
      if (!value(v)) return false;
      if (!parse_num(v, n) || n < 1 || n > kMaxLevel) {
        error = "bad value for --level: \"" + std::string(v) + "\" (a level is 1 to " + std::to_string(kMaxLevel) + ")";
        return false;
      }
      o.level = n;
    } else if (a == "--seed") {
      uint64_t n;
      if (!value(v)) return false;
      // An unsigned from_chars takes no minus sign, so "-1" is refused rather than wrapped to a
      // huge seed.
      if (!parse_num(v, n)) return bad(v);
      o.seed = n;
    } else if (a == "--script") {
      if (!value(v)) return false;
      o.script = std::string(v);
    } else if (a == "--log") {
      if (!value(v)) return false;
      o.log = std::string(v);
    } else if (a == "--dump" || a == "--screenshot") {
      TimedFile f;
      if (!value(v)) return false;
      if (!parse_timed(v, f)) return bad(v);
      (a == "--dump" ? o.dumps : o.screenshots).push_back(f);
    } else if (a == "--size") {
      if (!value(v)) return false;
      auto x = v.find('x');
      int w, h;
      // The tests run in this order because w and h hold numbers only once both have parsed.
      if (x == std::string_view::npos || !parse_num(v.substr(0, x), w) || !parse_num(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 16384 || h > 16384)
        return bad(v);
      o.width = w;
      o.height = h;
    } else if (a == "--dpi") {
      if (!value(v)) return false;
      // The least value is 16, so the default 0 keeps its meaning of a density not given.
      if (!parse_between(v, 16.0f, 2000.0f, o.dpi)) return bad(v);
    } else if (a == "--insets") {
      if (!value(v)) return false;
      std::string_view rest = v;
      for (size_t k = 0; k < o.insets.size(); ++k) {
        // The last number takes all the rest, so a fifth one is refused: "1,2,3,4,5" leaves "4,5",
        // which is not a number. Too few fail for want of a comma.
        const size_t comma = k + 1 < o.insets.size() ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos || !parse_between(rest.substr(0, comma), 0.0f, 16384.0f, o.insets[k]))
          return bad(v);
        // After the last number comma + 1 is one past the end, and remove_prefix must not go
        // beyond the size.
        rest.remove_prefix(std::min(rest.size(), comma + 1));
      }
    } else if (a == "--fps") {
      if (!value(v)) return false;
      if (!parse_between(v, 1.0, 10000.0, o.fps)) return bad(v);
    } else if (a == "--ads") {
      if (!value(v)) return false;
      o.ads = std::string(v);
    } else if (a == "--replay" || a == "--record") {
      if (!value(v)) return false;
      if (v.empty()) return bad(v);
      (a == "--replay" ? o.replay : o.record) = std::string(v);
    } else if (a == "--ride") {
      if (!value(v)) return false;
      o.ride = std::string(v);
    } else if (a == "--clock") {
      double t;
      if (!value(v)) return false;
      if (!parse_clock(v, t)) {
        error = "bad value for --clock: \"" + std::string(v) +
                "\" (seconds since 1970-01-01 UTC, or a UTC time such as 2025-03-01T23:59:50Z)";
        return false;
      }
      o.clock = t;
    } else {
      // A stray word and the form --seed=5 end here too, since names are compared whole.
      error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace sw
