// A phone's motion sensors as browsers and SDL report them, in the engine's terms. Readings come
// along the phone's own axes: x to its right and y to its top when it is held upright, z out of
// the screen. The screen angle is how far the picture is turned from that upright position,
// counter-clockwise in degrees (a browser's screen.orientation.angle): 90 with the phone's top to
// the left, 270 with it to the right.
#pragma once

#include "platform/math.h"

namespace sw {

// An accelerometer reading including gravity in m/s² (a phone lying face up reads +9.81 on z)
// becomes the engine's acceleration: gravity in g along the screen's right, up and towards the
// player, so a phone leaning right has a positive x whichever way round it is held.
Vec3 acceleration_from_device(Vec3 reading, int screen_angle);

// A rotation rate in degrees per second about the phone's axes (right-handed) becomes the
// engine's: pitch, yaw and roll of the view through the screen, in its left-handed axes.
Vec3 rotation_rate_from_device(Vec3 rate, int screen_angle);

}  // namespace sw
