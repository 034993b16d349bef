#include "engine/core/log_service.h"

#include <cinttypes>

namespace sw {

LogService::~LogService() {
  if (file_) std::fclose(file_);
}

bool LogService::open(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "w");
  return file_ != nullptr;
}

std::string LogService::format(int64_t frame, double seconds, LogLevel level, std::string_view message) {
  const char* name = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
  char head[64];
  std::snprintf(head, sizeof head, "%" PRId64 " %.3f %s ", frame, seconds, name);
  return std::string(head) + std::string(message);
}

void LogService::write(LogLevel level, std::string_view message) {
  int64_t frame = clock_ ? clock_->frame() : 0;
  double seconds = clock_ ? clock_->unscaled_time() : 0.0;
  std::string line = format(frame, seconds, level, message);
  std::lock_guard lock(mutex_);
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (echo_ || level != LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
  if (keep_) entries_.push_back({line, line.size() - message.size()});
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
