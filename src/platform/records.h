// The player's records: the longest rides ever ridden on this device, kept beside the preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

struct RideRecord {
  float distance = 0;  // " Km", as the HUD shows it
  int32_t level = 1;   // the level it was ridden at
  int32_t mode = 0;    // the play mode: 0 Simple, 1 VR (as the preference `mudu`)
  int64_t date = 0;    // when it ended, seconds since 1970-01-01 UTC
  bool operator==(const RideRecord&) const = default;
};

class Records {
 public:
  static constexpr size_t kKept = 10;  // the table's length

  virtual ~Records() = default;
  // The longest rides, longest first (the earlier of two alike first); at most kKept.
  virtual const std::vector<RideRecord>& longest() const = 0;
  // Enters a ride that ends now; true when it makes the table. A ride of no distance never does.
  virtual bool enter(float distance, int32_t level, int32_t mode) = 0;
};

}  // namespace sw
