// Helpers shared by the fuzz targets: a scratch folder, a hard stop on a broken invariant and the
// invariants of a mesh.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/assets.h"

namespace sw::fuzz {

// A folder for the target's files, on a memory file system where there is one (fsync is free there).
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    std::string pattern = (base / "slopewood-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_dir(), ignored);
    });
    return made;
  }();
  return dir;
}

}  // namespace sw::fuzz

// Writes "SUMMARY: ..." where sanitizer reports go, which stays open when libFuzzer mutes stderr.
extern "C" __attribute__((weak)) void __sanitizer_report_error_summary(const char* summary);

namespace sw::fuzz {

// A broken invariant is a finding: stop the way a sanitizer would, so libFuzzer keeps the input.
[[noreturn]] inline void broken(const char* what) {
  std::string message = std::string("invariant broken: ") + what;
  std::fprintf(stderr, "%s\n", message.c_str());
  if (__sanitizer_report_error_summary) __sanitizer_report_error_summary(message.c_str());
  std::abort();
}

// What every mesh the game is handed holds to: finite places, whole triangles, indices in range.
inline void check_mesh(const Mesh& mesh) {
  for (const auto& v : mesh.vertices) {
    const Vec3& p = v.position;
    if (!std::isfinite(p.x + p.y + p.z)) broken("a vertex is not at a finite place");
  }
  for (const auto& sub : mesh.submeshes) {
    if (sub.size() % 3 != 0) broken("a submesh holds a partial triangle");
    for (uint32_t i : sub)
      if (i >= mesh.vertices.size()) broken("a triangle indexes a vertex the mesh lacks");
  }
}

}  // namespace sw::fuzz
