# The build writes ride/course_geometry.h from the course file: its numbers as the file has
# them, and for a broken file a stop that names what is wrong, with no header left behind.
# Run by ctest:  cmake -DGENERATOR=cmake/course_header.cmake -DWORK=DIR -P course_header_test.cmake
set(failed 0)

# One case: the course file's text, and the header's numbers (a regular expression over its
# text on one line) or, where EXPECTED starts with "stops: ", what the build says.
function(check name json expected)
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/course.json" "${json}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DCOURSE=${WORK}/course.json" "-DHEADER=${WORK}/course_geometry.h"
    -P "${GENERATOR}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")  # CMake wraps its messages
  set(header "")
  if(EXISTS "${WORK}/course_geometry.h")
    file(READ "${WORK}/course_geometry.h" header)
    string(REPLACE "\n" " " header "${header}")
  endif()
  if(expected MATCHES "^stops: (.*)")
    set(said "${CMAKE_MATCH_1}")
    if(code EQUAL 0 OR header OR NOT out MATCHES "${said}")
      message(SEND_ERROR "${name}: the build should stop with \"${said}\" and no header; it said (${code}) ${out}")
      math(EXPR failed "${failed} + 1")
    endif()
  elseif(NOT code EQUAL 0 OR NOT header MATCHES "${expected}")
    message(SEND_ERROR "${name}: the header should hold ${expected}; the build said (${code}) ${out} and wrote ${header}")
    math(EXPR failed "${failed} + 1")
  endif()
  set(failed ${failed} PARENT_SCOPE)
endfunction()

check("numbers as written"
  [=[{"lane": [800.5, 1100], "segment_length": 2000, "segment_drop": 500, "distance_origin": -10, "comment": "x"}]=]
  "kLaneMin = 800\\.5;.* kLaneMax = 1100;.* kSegmentLength = 2000;.* kSegmentDrop = 500;.* kDistanceOrigin = -10;")
check("not JSON" [=[{"lane": [800]=] "stops: course\\.json: failed parsing")
check("not an object" [=[[800, 1100]]=] "stops: must be a JSON object; it is a JSON array")
check("a number missing" [=[{"lane": [800, 1100], "segment_length": 2000, "segment_drop": 500}]=]
  "stops: course\\.json: member 'distance_origin' not found")
check("a number as text" [=[{"lane": [800, 1100], "segment_length": 2000, "segment_drop": "500", "distance_origin": 0}]=]
  "stops: segment_drop must be a number; it is a JSON string")
check("one lane bound" [=[{"lane": [800], "segment_length": 2000, "segment_drop": 500, "distance_origin": 0}]=]
  "stops: lane must be the lane's two sideways bounds")
check("a lane bound as text" [=[{"lane": [800, "1100"], "segment_length": 2000, "segment_drop": 500, "distance_origin": 0}]=]
  "stops: lane\\.1 must be a number; it is a JSON string")
check("no lane" [=[{"segment_length": 2000, "segment_drop": 500, "distance_origin": 0}]=]
  "stops: lane must be the lane's two sideways bounds")
check("lane bounds reversed" [=[{"lane": [1100, 800], "segment_length": 2000, "segment_drop": 500, "distance_origin": 0}]=]
  "stops: bounds 1100 and 800 must rise")
check("a flat segment" [=[{"lane": [800, 1100], "segment_length": 0, "segment_drop": 500, "distance_origin": 0}]=]
  "stops: segment_length must be above 0")

file(REMOVE_RECURSE "${WORK}")
if(failed)
  message(FATAL_ERROR "${failed} of the course header's cases failed")
endif()
message(STATUS "the course header's cases passed")
