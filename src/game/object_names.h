// Names of scene objects the game's code looks up; a scene must carry them under these names.
#pragma once

#include <string_view>

namespace sw::object_name {

inline constexpr std::string_view ads_manager = "AdsManager";  // the persistent ads service
inline constexpr std::string_view player = "Player";           // the ride's rider
inline constexpr std::string_view terrain = "Terrain";         // the ground the fox runs on

}  // namespace sw::object_name
