// Recordings as bytes, for a file, a day's best or a link: a format version, a checksum and the
// compressed ride. Reading checks everything before it gives a recording: bytes from outside (a
// cut or edited link, a file of something else) are refused with the one reason that says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ride/rules/recording.h"

namespace sw {

inline constexpr uint8_t kRecordingVersion = 1;
inline constexpr size_t kMaxRecordingBytes = 64 * 1024;  // decoded; a longer ride is not kept

enum class RecordingProblem : uint8_t { None, Empty, NotARide, Newer, TooBig, Cut, Damaged };

struct RecordingRead {
  Recording recording;  // when problem is None
  RecordingProblem problem = RecordingProblem::None;
  explicit operator bool() const { return problem == RecordingProblem::None; }
};

// Nothing when the ride is too long to keep (over kMaxRecordingBytes decoded).
std::string encode_recording(const Recording& r);
RecordingRead decode_recording(std::string_view bytes);

// Why a recording cannot be used, as the player reads it after "This ride cannot be opened: ".
std::string_view problem_text(RecordingProblem p);

}  // namespace sw
