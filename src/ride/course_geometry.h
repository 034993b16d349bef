// The course's geometry: where the rider's lane runs, how the two segments step down the slope
// and where the ridden distance counts from. The asset tools read the same numbers from
// assets/sources/course.json; a test keeps both and the ride scene in agreement.
#pragma once

namespace sw::course {

inline constexpr float kLaneMin = 820;  // the rider's sideways bounds, world x
inline constexpr float kLaneMax = 1120;
inline constexpr float kLaneCentre = (kLaneMin + kLaneMax) / 2;  // the start, and where segments join
inline constexpr float kSegmentLength = 2813;                    // z step from one course segment to the next
inline constexpr float kSegmentDrop = 634;                       // y step likewise
inline constexpr float kSlope = kSegmentDrop / kSegmentLength;   // the surface's fall per unit of z
inline constexpr float kDistanceOrigin = 87;                     // world z where the distance is 0

}  // namespace sw::course
