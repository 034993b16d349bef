// The command line with arbitrary arguments (the input split at NUL bytes): a message or sane options.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Stands in for the program's own name, which comes first in a real argument list.
  std::vector<std::string> args = {"slopewood"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // The piece after the last NUL has no NUL of its own to end it. "a", NUL, "b" gives two
  // arguments; "a", NUL gives "a" and an empty one; empty input adds none.
  if (size > 0) args.push_back(current);
  std::vector<const char*> argv;
  // These pointers lead into the strings of args, which must not change from here on.
  for (const auto& a : args) argv.push_back(a.c_str());

  sw::AppOptions options;
  std::string error;
  if (!sw::parse_options(static_cast<int>(argv.size()), argv.data(), options, error)) {
    if (error.empty()) sw::fuzz::broken("a rejected command line gives no message");
    return 0;
  }
  // The finite check is needed as well: NaN is not <= 0, so the comparison alone would let it
  // through.
  if (!std::isfinite(options.fps) || options.fps <= 0) sw::fuzz::broken("--fps accepted a frame rate that cannot run");
  if (options.seconds && !(std::isfinite(*options.seconds) && *options.seconds >= 0))
    sw::fuzz::broken("--seconds accepted a time that is not a time");
  if (options.width < 1 || options.height < 1) sw::fuzz::broken("--size accepted an empty screen");
  for (const auto& [key, value] : options.prefs) {
    if (key.empty()) sw::fuzz::broken("--set accepted an empty key");
    if (std::holds_alternative<float>(value) && !std::isfinite(std::get<float>(value)))
      sw::fuzz::broken("--set accepted a number that is not finite");
  }
  return 0;
}
