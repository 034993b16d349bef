/*
 * Picks two folders from environment variables, the program's place on disk and fixed fallbacks:
 * one for saved data, one for assets. Candidates are tried in order, and the last is returned
 * without a look at the disk. Nothing is created here.
 */
#include "app/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace sw {

std::filesystem::path default_data_dir() {
#ifdef __EMSCRIPTEN__
  // A page's data folder is the one web/pre.js keeps in the browser's storage.
  return "/data";
#endif
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "slopewood";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "slopewood";
  return std::filesystem::current_path() / "slopewood-data";
}

std::filesystem::path find_assets_dir(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Taken as it stands, even when no such folder exists; start() in main.cpp tests the result.
  if (const char* env = std::getenv("SLOPEWOOD_ASSETS"); env && *env) return env;
  fs::path exe = fs::weakly_canonical(fs::read_symlink("/proc/self/exe", ec), ec);
  if (exe.empty() && argv0) exe = fs::weakly_canonical(argv0, ec);
  // Climbs from the program's folder: for /opt/game/bin/slopewood it looks under /opt/game/bin,
  // /opt/game, /opt and /.
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "assets" / "scenes" / "build.json", ec)) return dir / "assets";
    // The root is its own parent, so without this stop the climb would not end.
    if (dir == dir.root_path()) break;
  }
  return fs::path(SLOPEWOOD_SOURCE_ASSETS);
}

}  // namespace sw
