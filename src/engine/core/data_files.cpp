/*
 * Keeps the newest bytes of each file in memory until a single writer thread has dealt with them.
 * replace() queues them under mutex_, write_waiting() moves one entry at a time into writing_name_
 * and writing_bytes_, and write_one() does the disk work. read() looks in the queue, then at the
 * write under way, then on disk, so bytes not saved yet can already be read back. changed_ serves
 * both sides: it wakes the writer for work or for stopping, and wait() when a write ends.
 */
#include "engine/core/data_files.h"

#include <chrono>

#include "engine/core/file_lock.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "platform/background_task.h"
#include "platform/log.h"

namespace sw {

namespace {
// The preferences' own wait for the folder's lock, and their stand-in lock file, so that both
// writers take turns at the same lock.
constexpr std::chrono::milliseconds kLockPatience{2000};
// Comes on top of the lock's own wait. With the lock held elsewhere for 6 s, tries run from 0 to 2
// s, 2.5 to 4.5 s and from 5 s on, and the third gets it.
constexpr std::chrono::milliseconds kRetryAfter{500};
constexpr const char* kStandInLock = "prefs.json.lock";
}  // namespace

DataFilesService::DataFilesService(std::filesystem::path folder, Log& log) : folder_(std::move(folder)), log_(log) {}

DataFilesService::~DataFilesService() {
  {
    // Set under the mutex, or the writer could test its condition, miss the notify and sleep on
    // while join() waits.
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

bool DataFilesService::is_plain_name(std::string_view name) {
  // With no separator allowed and no leading dot, "..", "a/b" and hidden names are refused, so
  // folder_ / name stays directly inside the folder.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == '_'))
      return false;
  return true;
}

DataFile DataFilesService::read(std::string_view name, size_t max_bytes) const {
  DataFile out;
  if (!is_plain_name(name)) {
    out.status = DataFile::Status::Failed;
    out.reason = "not a plain file name";
    return out;
  }
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto waiting = waiting_.find(std::string(name));
    // The queue goes first: an entry there was asked for after the bytes being written.
    const std::string* newest = waiting != waiting_.end()           ? &waiting->second
                                : writing_ && writing_name_ == name ? &writing_bytes_
                                                                    : nullptr;
    if (newest && newest->size() <= max_bytes) {
      out.status = DataFile::Status::Ok;
      out.bytes = *newest;
      return out;
    }
  }
  FileBytes got = read_regular_file(folder_ / name, max_bytes);
  if (got.status == FileBytes::Status::Missing) return out;
  if (!got) {
    out.status = DataFile::Status::Failed;
    out.reason = got.reason;
    return out;
  }
  out.status = DataFile::Status::Ok;
  out.bytes = std::move(got.bytes);
  return out;
}

void DataFilesService::replace(std::string_view name, std::string bytes) {
  if (!is_plain_name(name)) {
    log_.error("Not writing \"" + std::string(name) + "\" to the data folder: not a plain file name");
    return;
  }
  if constexpr (!kThreadsAvailable) {
    write_one(std::string(name), bytes);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // A second replace before the writer gets here overwrites the first, so only the newer bytes
    // are written.
    waiting_[std::string(name)] = std::move(bytes);
    if (!writer_.joinable()) writer_ = std::thread([this] { write_waiting(); });
  }
  changed_.notify_all();
}

void DataFilesService::wait() {
  std::unique_lock<std::mutex> hold(mutex_);
  changed_.wait(hold, [this] { return waiting_.empty() && !writing_; });
}

// The writer: one file at a time, the newest bytes of each; one that finds the lock held waits
// and tries again, also when the game is closing (the preferences' exit waits likewise).
void DataFilesService::write_waiting() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    changed_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    // Empty here means stopping; otherwise the queue is drained first.
    if (waiting_.empty()) return;
    auto first = waiting_.begin();
    writing_name_ = first->first;
    writing_bytes_ = std::move(first->second);
    waiting_.erase(first);
    writing_ = true;
    // Unlocked so that read() and replace() need not wait for the disk. The writing_ strings must
    // not change until the mutex is held again.
    hold.unlock();
    const bool done = write_one(writing_name_, writing_bytes_);
    hold.lock();
    writing_ = false;
    // Bytes queued meanwhile are newer and win over the ones that failed to get the lock.
    if (!done && !waiting_.contains(writing_name_) && !stopping_) {
      waiting_[writing_name_] = std::move(writing_bytes_);
      changed_.wait_for(hold, kRetryAfter, [this] { return stopping_; });
    }
    changed_.notify_all();
  }
}

// False only when the lock was busy: a failed write is reported and given up.
bool DataFilesService::write_one(const std::string& name, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  FileLock lock(folder_, kLockPatience, folder_ / kStandInLock);
  // A lock that is Unavailable does not stop the write.
  if (lock.state() == FileLock::State::Busy) return false;
  const auto file = folder_ / name;
  std::string error;
  if (!replace_file(file, bytes, error))
    log_.error("Cannot save " + name + " in the data folder (" + error + "); it stays as it was");
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    if (is_replace_leftover(it->path(), file)) std::filesystem::remove(it->path(), ec);
  return true;
}

}  // namespace sw
