"""The course's geometry for the asset tools, from assets/sources/course.json (the build writes the
game's ride/course_geometry.h from the same file)."""
import json

from asset_paths import ROOT

_COURSE = json.loads((ROOT / "sources" / "course.json").read_text())
LANE_MIN, LANE_MAX = _COURSE["lane"]  # the rider's sideways bounds, world x
LANE_CENTRE = (LANE_MIN + LANE_MAX) / 2  # the start, and where the segments join
# Along the slope the numbers are floats, as the scene files have always written them.
LENGTH = float(_COURSE["segment_length"])  # z step from one course segment to the next
DROP = float(_COURSE["segment_drop"])  # y step likewise
SLOPE = DROP / LENGTH
DISTANCE_ORIGIN = _COURSE["distance_origin"]  # world z where the ridden distance is 0


def surface(z):
    """The height of the trail at z along a segment, from the segment's start."""
    return -SLOPE * z
