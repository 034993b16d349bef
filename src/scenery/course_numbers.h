// The course's geometry (ride/course_geometry.h) in the double precision the asset tools reckon
// in, so that what is made at load lands where the tools put it.
#pragma once

#include "ride/course_geometry.h"

namespace sw {

inline double course_length() { return course::kSegmentLength; }
inline double course_slope() { return static_cast<double>(course::kSegmentDrop) / course::kSegmentLength; }
inline double lane_centre() { return (static_cast<double>(course::kLaneMin) + course::kLaneMax) / 2; }

}  // namespace sw
