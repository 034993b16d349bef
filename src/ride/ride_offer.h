// A shared ride in the menu: a link or a file handed one in, and the menu offers to WATCH it
// (replayed as it was ridden) or to RACE it (its course, with it as the ghost). One that cannot
// be opened is refused with its one message instead, and nothing else changes. Coming back to the
// menu also ends whatever ride was planned: the next one is the game's own unless chosen again.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace sw {

class ride_offer : public Behaviour {
 public:
  static constexpr const char* type_name = "ride_offer";
  static void describe(TypeBuilder<ride_offer>& t);

  Ref<GameObject> offer;    // the panel with WATCH and RACE
  Ref<Text> about;          // what the shared ride was
  Ref<GameObject> refusal;  // the panel that says why a ride cannot be opened
  Ref<Text> reason;
  Ref<GameObject> menu_panel;  // the menu's own panel, hidden while these are up
  Ref<GameObject> loading;     // the loading screen before a replay
  Ref<GameObject> menu;        // the menu's object, which takes the mode choice for a race

  void start() override;
  void OnClickWatch();
  void OnClickRace();
  void OnClickCloseOffer();
  void OnClickCloseRefusal();

 private:
  Sequence watch();
  void show_panels();
};

}  // namespace sw
