/*
 * Stamps each message with the clock's frame and time, then passes the line to the file, stderr
 * and a list in memory, as configured. One mutex guards the file and the list, so lines from
 * several threads do not mix. After a failed write the file is closed and logging goes on without
 * it.
 */
#include "engine/core/log_service.h"

#include <cerrno>
#include <cinttypes>
#include <system_error>

namespace sw {

LogService::~LogService() {
  if (file_) std::fclose(file_);
}

// Mode "w" empties an existing file. If opening fails, write simply skips the file.
bool LogService::open(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "w");
  file_name_ = file.string();
  return file_ != nullptr;
}

// For example, frame 12 at 3.5 seconds with the warning "low" gives "12 3.500 warning low".
std::string LogService::format(int64_t frame, double seconds, LogLevel level, std::string_view message) {
  const char* name = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  char head[64];
  std::snprintf(head, sizeof head, "%" PRId64 " %.3f %s ", frame, seconds, name);
  return std::string(head) + std::string(message);
}

void LogService::write(LogLevel level, std::string_view message) {
  int64_t frame = clock_ ? clock_->frame() : 0;
  double seconds = clock_ ? clock_->device_time() : 0.0;
  std::string line = format(frame, seconds, level, message);
  std::lock_guard lock(mutex_);
  int file_error = 0;  // errno of a failed write to the file
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushing every line brings disk errors out now; EIO stands in when errno is 0, so the
    // failure still registers.
    if (std::fflush(file_) != 0 || std::ferror(file_)) file_error = errno ? errno : EIO;
  }
  if (echo_ || level != LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
  // The offset is the prefix length, 20 - 3 = 17 in the example at format, and messages() cuts
  // there.
  if (keep_) entries_.push_back({line, line.size() - message.size()});
  if (file_error) {
    // Said once, where it can still be read; the file is given up.
    std::string why = std::generic_category().message(file_error);
    std::fclose(file_);
    file_ = nullptr;
    std::string failure = "Cannot write the log file " + file_name_ + " (" + why + "); it stops here";
    std::string failure_line = format(frame, seconds, LogLevel::Error, failure);
    // Printed directly, since calling write again would lock the mutex this thread already holds.
    std::fprintf(stderr, "%s\n", failure_line.c_str());
    if (keep_) entries_.push_back({failure_line, failure_line.size() - failure.size()});
  }
}

std::vector<std::string> LogService::lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> r;
  for (const auto& e : entries_) r.push_back(e.line);
  return r;
}

std::vector<std::string> LogService::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> r;
  for (const auto& e : entries_) r.push_back(e.line.substr(e.message_at));
  return r;
}

void LogService::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace sw
