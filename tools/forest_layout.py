"""Which forest stretch stands where on a course segment. tools/ride_course.py places the
stretches by it, and tools/make_meshes.py draws the far tree line of those same trees."""

PATCHES = 47  # forest stretches per segment and side
VARIANTS = 4  # of each side's stretch


def variant(segment, side, k):
    """The variant of stretch k (from the segment's start) on `side` ("left" or "right") of segment
    1 or 2, varied by a fixed pattern."""
    return (k * 7 + segment * 3 + (side == "right") * 2 + (k * k) % 5) % VARIANTS
