// prefs.json with arbitrary content: loading never fails hard, and what is saved reads back the same.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sw;
  const auto file = fuzz::scratch_dir() / "prefs.json";
  std::filesystem::remove(file.string() + ".corrupt");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

  LogService log;
  PrefsStore prefs(file, log);
  prefs.load();
  auto text = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  std::vector<std::string> keys;
  if (text.is_object())
    for (auto it = text.begin(); it != text.end(); ++it) keys.push_back(it.key());
  for (const auto& k : keys) {
    (void)prefs.get_int(k, -1);
    if (!std::isfinite(prefs.get_float(k, -1.0f))) fuzz::broken("get_float gave a number that is not finite");
  }

  // The game's own writes on top of whatever was read.
  prefs.set_int("mudu", static_cast<int>(size));
  prefs.set_float("best", static_cast<float>(size) * 0.25f);
  prefs.save();

  LogService again_log;
  PrefsStore again(file, again_log);
  again.load();
  // Warnings about kept non-numbers are expected; the level is the third word of "FRAME SECONDS LEVEL MESSAGE".
  for (const auto& line : again_log.lines()) {
    std::istringstream words(line);
    std::string frame, seconds, level;
    words >> frame >> seconds >> level;
    if (level == "error") fuzz::broken("a saved preferences file does not read back");
  }
  if (again.get_int("mudu") != static_cast<int>(size) || again.get_float("best") != static_cast<float>(size) * 0.25f)
    fuzz::broken("a saved preference changed on the way back");
  for (const auto& k : keys) {
    if (again.get_int(k, -1) != prefs.get_int(k, -1)) fuzz::broken("an integer preference changed on the way back");
    if (again.get_float(k, -1.0f) != prefs.get_float(k, -1.0f))
      fuzz::broken("a float preference changed on the way back");
  }
  return 0;
}
