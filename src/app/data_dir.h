// Where the game keeps its files by default, and where its assets are.
#pragma once

#include <filesystem>

namespace sw {
// $XDG_DATA_HOME/slopewood, else ~/.local/share/slopewood.
std::filesystem::path default_data_dir();
// $SLOPEWOOD_ASSETS, else assets/ beside or above the program, else the source tree's.
std::filesystem::path find_assets_dir(const char* argv0);
}  // namespace sw
