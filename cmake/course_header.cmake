# Writes the game's ride/course_geometry.h from the course file the asset tools read, so the game
# and the ride scene share one set of numbers. Run by the build (CMakeLists.txt):
#   cmake -DCOURSE=assets/sources/course.json -DHEADER=OUT/ride/course_geometry.h -P course_header.cmake
if(NOT COURSE OR NOT HEADER)
  message(FATAL_ERROR "course_header.cmake needs -DCOURSE=FILE and -DHEADER=FILE")
endif()
file(READ "${COURSE}" json)
string(JSON root ERROR_VARIABLE error TYPE "${json}")
if(error)
  message(FATAL_ERROR "${COURSE}: ${error}")
elseif(NOT root STREQUAL "OBJECT")
  string(TOLOWER "${root}" root)
  message(FATAL_ERROR "${COURSE}: the course must be a JSON object; it is a JSON ${root}")
endif()

# A number of the course file, checked: a broken file stops the build with what is wrong and where.
function(course_number out)
  string(JSON type ERROR_VARIABLE error TYPE "${json}" ${ARGN})
  if(error)
    message(FATAL_ERROR "${COURSE}: ${error}")
  endif()
  if(NOT type STREQUAL "NUMBER")
    list(JOIN ARGN "." where)
    string(TOLOWER "${type}" type)
    message(FATAL_ERROR "${COURSE}: ${where} must be a number; it is a JSON ${type}")
  endif()
  string(JSON value GET "${json}" ${ARGN})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

string(JSON lane_type ERROR_VARIABLE error TYPE "${json}" lane)
set(lane_length 0)
if(lane_type STREQUAL "ARRAY")
  string(JSON lane_length LENGTH "${json}" lane)
endif()
if(NOT lane_length EQUAL 2)
  message(FATAL_ERROR "${COURSE}: lane must be the lane's two sideways bounds, [min, max]")
endif()
course_number(lane_min lane 0)
course_number(lane_max lane 1)
course_number(segment_length segment_length)
course_number(segment_drop segment_drop)
course_number(distance_origin distance_origin)
if(NOT lane_min LESS lane_max)
  message(FATAL_ERROR "${COURSE}: the lane's bounds ${lane_min} and ${lane_max} must rise")
endif()
if(NOT segment_length GREATER 0)
  message(FATAL_ERROR "${COURSE}: segment_length must be above 0")
endif()

file(RELATIVE_PATH source "${CMAKE_CURRENT_LIST_DIR}/.." "${COURSE}")
# Written whole on every run, so the file is always newer than the course file it comes from.
file(WRITE "${HEADER}" "\
// Written by the build from ${source} (cmake/course_header.cmake): change the
// numbers there, not here.
// The course's geometry: where the rider's lane runs, how the two segments step down the slope
// and where the ridden distance counts from.
#pragma once

namespace sw::course {

inline constexpr float kLaneMin = ${lane_min};  // the rider's sideways bounds, world x
inline constexpr float kLaneMax = ${lane_max};
inline constexpr float kLaneCentre = (kLaneMin + kLaneMax) / 2;  // the start, and where segments join
inline constexpr float kSegmentLength = ${segment_length};  // z step from one course segment to the next
inline constexpr float kSegmentDrop = ${segment_drop};  // y step likewise
inline constexpr float kSlope = kSegmentDrop / kSegmentLength;  // the surface's fall per unit of z
inline constexpr float kDistanceOrigin = ${distance_origin};  // world z where the distance is 0

}  // namespace sw::course
")
