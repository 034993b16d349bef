/*
 * Reads the comma-separated KEY=VALUE text of the ads options. Items are cut off the front one by
 * one, trimmed, split at their first equals sign and checked against the range of their key.
 * Values gather in a copy that replaces the caller's options only once the last item has passed;
 * when a key is repeated, the later value wins.
 */
#include "sdk/sandbox_options.h"

#include <charconv>
#include <cmath>

#include "platform/number_text.h"

namespace sw {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool parse_number(std::string_view text, double min, double max, double& out) {
  double v = 0;
  auto [end, ec] = number_from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text, so "0.5x" is refused. NaN needs the finiteness test, as
  // it compares false with both bounds.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

bool parse_sandbox_options(std::string_view text, SandboxOptions& out, std::string& error) {
  SandboxOptions parsed = out;
  text = trim(text);
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    // A comma at the very end leaves nothing and ends the loop, while an empty item between two
    // commas fails below for want of an equals sign.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      error = "--ads: \"" + std::string(item) + "\" is not KEY=VALUE";
      return false;
    }
    std::string key(trim(item.substr(0, eq)));
    std::string_view value = trim(item.substr(eq + 1));
    // Returns false itself, so that a branch can set the message and leave in one statement.
    auto bad = [&](const char* what) {
      error = "--ads: " + key + " must be " + what + ", not \"" + std::string(value) + "\"";
      return false;
    };
    constexpr double kForever = 1e9;
    if (key == "fill") {
      if (!parse_number(value, 0, 1, parsed.fill)) return bad("a number from 0 to 1");
    } else if (key == "fallback.fill") {
      if (!parse_number(value, 0, 1, parsed.fallback_fill)) return bad("a number from 0 to 1");
    } else if (key == "latency") {
      if (!parse_number(value, 0, kForever, parsed.latency)) return bad("a number of seconds, 0 or more");
    } else if (key == "dismiss") {
      if (!parse_number(value, 0, kForever, parsed.dismiss)) return bad("a number of seconds, 0 or more");
    } else if (key == "paid") {
      if (value != "0" && value != "1") return bad("0 or 1");
      parsed.paid = value == "1";
    } else if (key == "thread") {
      if (value != "worker" && value != "main") return bad("worker or main");
      parsed.worker_thread = value == "worker";
    } else {
      error = "--ads: unknown key \"" + key + "\" (keys: fill, latency, dismiss, fallback.fill, paid, thread)";
      return false;
    }
  }
  out = parsed;
  return true;
}

}  // namespace sw
