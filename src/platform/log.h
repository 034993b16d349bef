// The engine log. Safe to call from any thread.
#pragma once

#include <string_view>

namespace sw {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  virtual ~Log() = default;
  virtual void write(LogLevel level, std::string_view message) = 0;
  void info(std::string_view m) { write(LogLevel::Info, m); }
  void warning(std::string_view m) { write(LogLevel::Warning, m); }
  void error(std::string_view m) { write(LogLevel::Error, m); }
};

}  // namespace sw
