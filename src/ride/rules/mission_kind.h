// What a run's mission asks for. The numbers are the ones scenes and state dumps carry.
#pragma once

#include <cstdint>

namespace sw {

enum class MissionKind : int32_t {
  Distance = 0,   // ride 2 x level " Km"
  BlueFlags = 1,  // collect 2 x level + 0..1 blue flags
  RedFlags = 2,   // collect level + 2..4 red flags
};

}  // namespace sw
