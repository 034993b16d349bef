// Recording bytes as a file or a link brings them: reading never fails hard, a refusal always has
// its reason, and what reads as a ride writes back to bytes that read as the same ride.
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ride/rules/link_text.h"
#include "ride/rules/recording_codec.h"

namespace {

void check(std::string_view bytes) {
  using namespace sw;
  RecordingRead read = decode_recording(bytes);
  if (!read) {
    if (problem_text(read.problem).empty()) fuzz::broken("a refusal without its reason");
    return;
  }
  const std::string again = encode_recording(read.recording);
  if (again.empty()) fuzz::broken("a ride that was read cannot be written");
  RecordingRead back = decode_recording(again);
  if (!back || !(back.recording == read.recording)) fuzz::broken("a ride read and written back reads differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  // The same bytes as a link's text, as the page hands it on.
  if (auto from_text = sw::from_link_text(bytes)) check(*from_text);
  return 0;
}
