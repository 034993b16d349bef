// What the game keeps from one ride to the next. A run is one load of the ride scene, and only
// statics and the preferences outlive it: so the ride to come (the normal game, the day's course,
// a shared ride raced or watched), the last ride that came to its end (to be shared), and a
// shared ride handed in by a link or a file (offered in the menu, or why it cannot be) live here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/time.h"
#include "ride/rules/recording_codec.h"

namespace sw {

enum class RideKind : uint8_t {
  Normal,  // the game's levels
  Daily,   // the day's course
  Race,    // a shared ride's course, the shared ride as the ghost
  Watch,   // a shared ride played back
};

struct RidePlan {
  RideKind kind = RideKind::Normal;
  std::shared_ptr<const Recording> shared;  // raced or watched
};

class RideBook {
 public:
  static inline RidePlan plan;                               // the ride the ride scene starts next
  static inline std::shared_ptr<const Recording> last_ride;  // the last ride that came to its end
  static inline std::shared_ptr<const Recording> offered;    // a shared ride the menu offers
  static inline std::string refusal;                         // why the last shared ride handed in cannot be opened

  // A shared ride's bytes (a file's, or a link's decoded): offered, or refused with the one
  // message that says why, on the log as well. Nothing else changes either way.
  static bool hand_in(std::string_view bytes, Log& log);
  // The same from a link's text: the fragment's value, or the whole address that holds it.
  static bool hand_in_link(std::string_view text, Log& log);
  // A shared ride that cannot even be read (a missing file): refused, and why.
  static bool refuse(std::string_view why, Log& log);
  // The link to share a recording by, on a site's address.
  static std::string link_for(const Recording& ride, std::string_view site);

  // Watching: the clock gives the ride scene's frames the recorded lengths. Asked for in the
  // frame that asks for the ride scene, so that its first frame is the recording's first.
  static void play_frames_of(const Recording& ride, Time& time);
};

}  // namespace sw
