// A GUI laid out for a head-mounted viewer draws what each eye is to see twice, once in each half
// of the screen (the same picture or text, the same size and height, half a screen apart). Shown
// whole in front of each eye, such a pair would be seen twice by both eyes: each eye shows its own
// copy of a pair, moved to the middle, and every item that has no twin as it is.
#pragma once

#include <optional>
#include <vector>

#include "engine/gui/draw_list.h"

namespace sw {

// For each item of the list, in order, how far (screen pixels) it moves across in that eye (0
// left, 1 right); none where that eye does not show it (the other eye's copy). Buttons are never
// paired: a tap lands where the GUI drew them.
std::vector<std::optional<float>> eye_shifts(const GuiDrawList& list, int eye);

}  // namespace sw
