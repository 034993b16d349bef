// The cross-promotion tile: shows each promoted app's icon in turn, 3 seconds each, and opens
// the store page of the one on show when tapped.
#pragma once

#include <string>
#include <vector>

#include "frontend/promotion_game_info.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sw {

class UtmLink : public Behaviour {
 public:
  static constexpr const char* type_name = "UtmLink";
  static void describe(TypeBuilder<UtmLink>& t);

  std::vector<PromotionGameInfo> Info;         // promoted apps, in showing order
  Ref<Image> AdIcon;                           // the tile's picture
  std::string store_host = "play.google.com";  // web host of the app store

  void on_enable() override;
  void start() override {}
  void update() override {}
  // The tap: opens the store page of the app whose id is in currlink.
  void GetLink();

 private:
  Sequence cycle();
  std::string currlink;  // store id that a tap opens
  int counter = 0;       // entry of Info shown next; kept across deactivation
};

}  // namespace sw
