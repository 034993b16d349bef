// Watches a soak session frame by frame from outside the game: where each run starts and ends,
// how it ended, the distance it stored, the outcome events it sent, and that no number anywhere
// has gone NaN or infinite. Problems are collected as readable lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "ride/controller.h"
#include "soak/counting_analytics.h"

namespace sw {
class Engine;
}

namespace sw::soak {

struct Run {
  bool vr = false;
  int level = 1;             // the level it was played at
  double started = 0;        // unscaled seconds into the session
  double ended = -1;         // when its outcome came, or -1
  bool completed = false;    // its outcome: the mission was done
  bool overturned = false;   // completed, then the creature failed it before the reload
  float distance = 0;        // " Km", as the run stores it for the best distance
  int completed_events = 0;  // "LevelCompleted" events it sent
  int failed_events = 0;     // "LevelFailed" events it sent
  size_t heap_at_start = 0;  // live heap bytes when it began
};

class RunWatch {
 public:
  RunWatch(Engine& engine, const CountingAnalytics& events) : engine_(engine), events_(events) {}

  // Call before each frame.
  void before_frame();
  // Closes the run under way; one that has not ended yet is dropped, as long as it sent nothing.
  void finish();

  const std::vector<Run>& runs() const { return runs_; }  // ended runs, in order
  int ended_runs() const;                                 // including the one under way
  double last_end() const { return last_end_; }
  const std::vector<std::string>& problems() const { return problems_; }
  void problem(std::string text);

 private:
  void close_current(bool at_finish);
  void check_numbers(bool everything);

  Engine& engine_;
  const CountingAnalytics& events_;
  Ref<GameObject> player_;    // the ride's rider, once found (the search walks the world)
  Ref<controller> current_;   // the controller of the run under way
  bool have_run_ = false;     // run_ holds a run not closed yet
  Run run_;                   // that run
  int completed_before_ = 0;  // event counts when it began
  int failed_before_ = 0;
  float last_riding_dis_ = 0;  // its distance before the outcome's frame
  double paused_since_ = -1;   // while paused
  double no_ride_since_ = 0;   // while no ride is loaded (menu, loading)
  double last_end_ = -1;
  long frame_ = 0;
  std::vector<Run> runs_;
  std::vector<std::string> problems_;
};

}  // namespace sw::soak
