// Writing whole files with every error seen: a full disk must not pass for a saved file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sw {

// Writes all the bytes to an open file, through short and interrupted writes. False with the
// reason on any failure; a write that makes no progress counts as a full disk.
bool write_all(int fd, std::string_view bytes, std::string& error);

// Creates or truncates the file and writes the bytes. False with the reason on any failure.
bool write_file(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Replaces the file as a whole: the bytes go to a temporary file of this writer's own, created
// beside it (never through a link another user placed there), flushed to the disk and renamed
// over the file. A crash or a full disk leaves the old file or the new one, never a mix.
// False with the reason, the old file untouched.
bool replace_file(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Whether a file name is one of replace_file's temporary files for `file` (left by a crash).
bool is_replace_leftover(const std::filesystem::path& candidate, const std::filesystem::path& file);

}  // namespace sw
