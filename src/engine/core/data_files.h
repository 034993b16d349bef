// The game's own files beside prefs.json (platform/data_files.h): read at once, replaced on a
// writer thread that takes turns with the preferences and other copies of the game at the data
// folder's lock, so the frame never waits for it. Where there are no threads (the browser, which
// has no locks either) a file is replaced at once.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/data_files.h"

namespace sw {

class Log;

class DataFilesService : public DataFiles {
 public:
  DataFilesService(std::filesystem::path folder, Log& log);
  // Writes what is still waiting, then stops.
  ~DataFilesService() override;
  DataFilesService(const DataFilesService&) = delete;
  DataFilesService& operator=(const DataFilesService&) = delete;

  DataFile read(std::string_view name, size_t max_bytes) const override;
  void replace(std::string_view name, std::string bytes) override;
  // Waits until every replace asked for so far has been written or has failed.
  void wait();

  // A name the folder may hold: letters, digits, '.', '-' and '_', not starting with '.'.
  static bool is_plain_name(std::string_view name);

 private:
  void write_waiting();
  bool write_one(const std::string& name, const std::string& bytes);

  const std::filesystem::path folder_;
  Log& log_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::string> waiting_;  // newest bytes of each file not written yet
  bool writing_ = false;                        // the writer has taken one of them
  std::string writing_name_, writing_bytes_;    // which, and its bytes
  bool stopping_ = false;
  std::thread writer_;  // started with the first replace, where there are threads
};

}  // namespace sw
