// Input scripts with arbitrary content: a clear error naming the line, or events in time order.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/host/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto events = sw::parse_script(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!events) {
    if (error.rfind("line ", 0) != 0) sw::fuzz::broken("a script error does not name its line");
    return 0;
  }
  double last = 0;
  for (const auto& e : *events) {
    if (!std::isfinite(e.t) || e.t < last) sw::fuzz::broken("script events are not in time order");
    if (!std::isfinite(e.x) || !std::isfinite(e.y))
      sw::fuzz::broken("a script event carries a number that is not finite");
    last = e.t;
  }
  return 0;
}
