/*
 * Writes byte strings to files and reports the first failure as the system's message text. Both
 * whole-file writers share write_all and check the close as well, since some write errors surface
 * only there. The replacing writer goes through a uniquely named sibling file, and the leftover
 * test recognises those names by the same mark, so the two must change together.
 */
#include "engine/core/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "engine/core/unique_fd.h"

namespace sw {

namespace {

std::string reason(int err) { return std::generic_category().message(err); }

constexpr std::string_view kLeftoverMark = ".tmp-";

}  // namespace

bool write_all(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero return sets no errno, so ENOSPC stands in; without this exit the loop could spin
    // forever.
    if (n <= 0) {
      error = reason(n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool write_file(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644));
  if (!fd) {
    error = reason(errno);
    return false;
  }
  if (!write_all(fd.get(), bytes, error)) return false;
  if (!fd.close()) {
    error = reason(errno);
    return false;
  }
  return true;
}

bool replace_file(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  // A name no other writer uses, created exclusively: O_EXCL also refuses a symbolic link.
  thread_local std::mt19937_64 names{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  std::filesystem::path tmp;
  UniqueFd fd;
  // Only a name collision is worth another random name; other errors end the loop at once.
  for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "%s%d-%016llx", kLeftoverMark.data(), static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(names()));
    tmp = file;
    tmp += suffix;
    fd = UniqueFd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) {
    error = reason(errno);
    return false;
  }
  bool ok = write_all(fd.get(), bytes, error);
  // Synced before the rename, so the new name cannot reach the disk ahead of its contents.
  if (ok && ::fsync(fd.get()) != 0) {
    error = reason(errno);
    ok = false;
  }
  // The close comes first in the condition so it runs even after a failed write, while the ok test
  // keeps the earlier error text.
  if (!fd.close() && ok) {
    error = reason(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) {
    error = reason(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  auto dir = file.parent_path();
  UniqueFd folder(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return true;
}

// For prefs.json, "prefs.json.tmp-12-ab" matches, but a bare "prefs.json.tmp-" does not: something
// must follow the mark.
bool is_replace_leftover(const std::filesystem::path& candidate, const std::filesystem::path& file) {
  std::string name = candidate.filename().string(), base = file.filename().string();
  return name.size() > base.size() + kLeftoverMark.size() && name.compare(0, base.size(), base) == 0 &&
         name.compare(base.size(), kLeftoverMark.size(), kLeftoverMark) == 0;
}

}  // namespace sw
