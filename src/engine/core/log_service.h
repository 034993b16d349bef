// The log: every line as "FRAME SECONDS LEVEL MESSAGE", to a file and optionally to stderr.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"

namespace sw {

class LogService : public Log {
 public:
  explicit LogService(const Time* clock = nullptr) : clock_(clock) {}
  ~LogService() override;
  // False when the file cannot be opened.
  bool open(const std::filesystem::path& file);
  void set_echo(bool echo) { echo_ = echo; }
  // Keep lines in memory for lines()/messages(); long runs turn it off.
  void set_keep(bool keep) { keep_ = keep; }
  void write(LogLevel level, std::string_view message) override;
  // Every line written so far (tests).
  std::vector<std::string> lines() const;
  // Messages only, in order (tests).
  std::vector<std::string> messages() const;
  void clear();
  static std::string format(int64_t frame, double seconds, LogLevel level, std::string_view message);

 private:
  mutable std::mutex mutex_;
  const Time* clock_;
  std::FILE* file_ = nullptr;
  std::string file_name_;  // as given, for the message when writing to it fails
  bool echo_ = false;
  bool keep_ = true;
  struct Entry {
    std::string line;
    size_t message_at;
  };
  std::vector<Entry> entries_;
};

}  // namespace sw
