// A scene file that cannot be loaded: the file, the place in it and the reason.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace sw {

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& message) : std::runtime_error(printable(message)) {}

 private:
  // Names and paths come from the file: a NUL byte would cut the message short, a newline split
  // its log line. Control characters are written as JSON escapes.
  static std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      if (c < 0x20 || c == 0x7f) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\u%04x", c);
        out += esc;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }
};

}  // namespace sw
