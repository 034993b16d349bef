// The layers' include rules, read from the sources. The build holds the project's own headers
// apart (a layer sees only those of the layers it links), but every target sees the system's,
// so only this keeps <SDL.h> or <nlohmann/json.hpp> out of the platform and the game code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace sw::test {
namespace {

struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string path;    // as written
  bool angle = false;  // <...> rather than "..."
};

// The folder under src/ a path of the sources lies in ("engine/core" for "engine/core/world.h").
std::string folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

bool under(const std::string& folder, const std::string& layer) {
  return folder == layer || folder.starts_with(layer + "/");
}

std::vector<Include> includes_in(const std::filesystem::path& root) {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, include_line))
        found.push_back({entry.path().lexically_relative(root).generic_string(), n, m[2], m[1] == "<"});
    }
  }
  return found;
}

const std::set<std::string>& standard_headers() {
  static const std::set<std::string> names = [] {
    std::istringstream list(
        "algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts "
        "condition_variable coroutine deque exception execution filesystem format forward_list fstream "
        "functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list "
        "locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges "
        "ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept "
        "stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex "
        "typeinfo unordered_map unordered_set utility valarray variant vector version "
        "cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef "
        "cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype");
    return std::set<std::string>(std::istream_iterator<std::string>(list), {});
  }();
  return names;
}

struct Rule {
  std::string layer;                     // folder under src/ whose files the rule holds for
  std::vector<std::string> may_include;  // folders (or single headers) under src/ besides its own
  bool standard_library_only = false;    // no other <...> header: no engine or system library
  // Where the layer plugs into the engine (files under src/, without their extension), and the
  // folders those may include besides.
  std::vector<std::string> plug_ins = {};
  std::vector<std::string> plug_ins_may_include = {};
};

// Why an include breaks its file's rule, or nothing when it keeps it.
std::optional<std::string> broken(const Rule& rule, const Include& inc) {
  if (inc.angle) {
    if (rule.standard_library_only && !standard_headers().contains(inc.path))
      return "only the standard library may come in <...>";
    return std::nullopt;
  }
  std::vector<std::string> folders{rule.layer};
  folders.insert(folders.end(), rule.may_include.begin(), rule.may_include.end());
  const std::string stem = std::filesystem::path(inc.file).replace_extension().generic_string();
  if (std::find(rule.plug_ins.begin(), rule.plug_ins.end(), stem) != rule.plug_ins.end())
    folders.insert(folders.end(), rule.plug_ins_may_include.begin(), rule.plug_ins_may_include.end());
  std::string target = folder_of(inc.path);
  for (const auto& allowed : folders)
    if (under(target, allowed) || inc.path == allowed) return std::nullopt;
  std::string allowed = folders.front();
  for (size_t i = 1; i < folders.size(); ++i) allowed += ", " + folders[i];
  return "it may include " + allowed + " only";
}

const std::vector<Rule> kRules{
    {"platform", {}, true},
    {"game", {}, true},
    {"ads", {"platform", "game"}, true},
    {"ride", {"platform", "game", "ads"}, true},
    // The ride's rules: plain functions on plain data, no behaviour, no service.
    {"ride/rules", {"platform/math.h"}, true},
    {"world", {"platform", "game", "ads"}, true},
    {"frontend", {"platform", "game", "ads"}, true},
    // The scenery knows the course's geometry and nothing of the game's behaviours.
    {"scenery", {"platform", "ride/course_geometry.h"}, true},
    // The core depends on nothing above it: no module, no composition, no host.
    {"engine/core", {"platform"}, false},
    // The SDK stand-ins see what a phone's SDKs see, the platform's interfaces; only their
    // installer sees the engine's core, where it plugs them in.
    {"sdk", {"platform"}, false, {"sdk/install"}, {"engine/core"}},
};

std::vector<std::string> breaks(const std::vector<Include>& includes) {
  std::vector<std::string> out;
  for (const Include& inc : includes) {
    std::string where = "src/" + inc.file + ":" + std::to_string(inc.line) + " includes " + inc.path + ": ";
    std::string folder = folder_of(inc.file);
    if (!inc.angle && under(folder_of(inc.path), "app") && !under(folder, "app"))
      out.push_back(where + "nothing outside app includes app");
    for (const Rule& rule : kRules)
      if (under(folder, rule.layer))
        if (auto why = broken(rule, inc)) out.push_back(where + *why);
  }
  return out;
}

TEST(IncludeRules, EveryLayerIncludesOnlyWhatItMayUse) {
  auto includes = includes_in(source_dir() / "src");
  // A layer renamed or moved must not leave its rule checking nothing.
  for (const Rule& rule : kRules) {
    bool seen = false;
    for (const Include& inc : includes) seen = seen || under(folder_of(inc.file), rule.layer);
    EXPECT_TRUE(seen) << "no sources in src/" << rule.layer;
  }
  for (const std::string& b : breaks(includes)) ADD_FAILURE() << b;
}

TEST(IncludeRules, BreaksAreFoundAndNamed) {
  struct Case {
    Include include;
    bool breaks;
  };
  const std::vector<Case> cases{
      {{"platform/object.h", 1, "platform/math.h", false}, false},
      {{"platform/object.h", 1, "vector", true}, false},
      {{"platform/object.h", 1, "engine/core/world.h", false}, true},
      {{"platform/object.h", 1, "SDL.h", true}, true},
      {{"ride/controller.cpp", 1, "ride/controller.h", false}, false},
      {{"ride/controller.cpp", 1, "ads/ads_controller.h", false}, false},
      {{"ride/controller.cpp", 1, "game/pref_keys.h", false}, false},
      {{"game/pref_keys.h", 1, "platform/prefs.h", false}, true},
      {{"ride/controller.cpp", 1, "world/foxxx.h", false}, true},
      {{"ride/controller.cpp", 1, "sdk/ads_sandbox.h", false}, true},
      {{"ride/controller.cpp", 1, "nlohmann/json.hpp", true}, true},
      {{"ride/rules/mission.cpp", 1, "ride/rules/mission.h", false}, false},
      {{"ride/rules/steering.h", 1, "platform/math.h", false}, false},
      {{"ride/rules/steering.h", 1, "cmath", true}, false},
      {{"ride/rules/contacts.cpp", 1, "platform/random.h", false}, true},
      {{"ride/rules/contacts.cpp", 1, "ride/controller.h", false}, true},
      {{"ride/rules/contacts.cpp", 1, "ride/course_geometry.h", false}, true},
      {{"ride/rules/contacts.cpp", 1, "game/object_names.h", false}, true},
      {{"ads/ads_controller.cpp", 1, "ride/controller.h", false}, true},
      {{"scenery/forest_layout.cpp", 1, "ride/course_geometry.h", false}, false},
      {{"scenery/forest_layout.cpp", 1, "ride/controller.h", false}, true},
      {{"engine/core/world.cpp", 1, "engine/physics/physics_world.h", false}, true},
      {{"engine/core/world.cpp", 1, "engine/engine.h", false}, true},
      {{"engine/core/prefs_store.cpp", 1, "unistd.h", true}, false},
      {{"engine/host/sdl_host.cpp", 1, "engine/engine.h", false}, false},
      {{"sdk/install.cpp", 1, "app/options.h", false}, true},
      {{"sdk/install.cpp", 1, "engine/core/engine_core.h", false}, false},
      {{"sdk/install.h", 1, "engine/core/system.h", false}, false},
      {{"sdk/install.cpp", 1, "engine/engine.h", false}, true},
      {{"sdk/install.cpp", 1, "engine/render/renderer.h", false}, true},
      {{"sdk/install.cpp", 1, "engine/host/sdl_host.h", false}, true},
      {{"sdk/installer.cpp", 1, "engine/core/engine_core.h", false}, true},
      {{"sdk/ads_sandbox.h", 1, "engine/core/random_service.h", false}, true},
      {{"sdk/sandbox_overlay.cpp", 1, "platform/overlay.h", false}, false},
      {{"sdk/sandbox_overlay.cpp", 1, "engine/gui/gui_system.h", false}, true},
      {{"sdk/ads_sandbox.cpp", 1, "game/object_names.h", false}, true},
      {{"sdk/ads_sandbox.cpp", 1, "ads/ads_controller.h", false}, true},
      {{"sdk/sandbox_dump.cpp", 1, "nlohmann/json.hpp", true}, false},
      {{"app/main.cpp", 1, "app/options.h", false}, false},
  };
  for (const Case& c : cases) {
    auto found = breaks({c.include});
    EXPECT_EQ(!found.empty(), c.breaks) << c.include.file << " including " << c.include.path;
    if (!found.empty()) {
      EXPECT_TRUE(found[0].starts_with("src/" + c.include.file + ":1 includes ")) << found[0];
    }
  }
}

}  // namespace
}  // namespace sw::test
