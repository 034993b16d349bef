// How a ride reads on the screens around it: its mission, its figures, a day's date. One place,
// so that the menu, the offer of a shared ride and the share note say it alike.
#pragma once

#include <string>

#include "ride/rules/recording.h"

namespace sw {

// "Pick 4 RED flags", "Ride 2 Km".
std::string mission_words(const RideResult& r);
// "1.9 Km in 0:54, 3 flags" (the flags only in a flag mission), "done in 1:12" for a completion.
std::string figures_words(const RideResult& r);
// "1 MARCH".
std::string date_words(int32_t day);

}  // namespace sw
