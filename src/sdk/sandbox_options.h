// Settings of the ads sandbox and the second network, as given by `--ads K=V,...`.
#pragma once

#include <string>
#include <string_view>

namespace sw {

struct SandboxOptions {
  double fill = 1.0;             // chance that a sandbox load succeeds
  double latency = 0.5;          // seconds from a load or initialisation to its result
  double dismiss = 1.0;          // seconds a full-screen ad stays before it closes itself (rewarded: the reward)
  bool closes_by_itself = true;  // else a full-screen ad stays until its close control is used
  double fallback_fill = 1.0;    // chance that a load of the second network succeeds
  bool paid = false;             // shown ads report paid events
  bool worker_thread = true;     // callbacks on the sandbox's worker thread, else on the main thread
};

// Reads "fill=0.5,latency=1,thread=main" into out; keys not given keep their values. On a bad
// key or value, returns false with the reason in error and leaves out as it was.
bool parse_sandbox_options(std::string_view text, SandboxOptions& out, std::string& error);

}  // namespace sw
