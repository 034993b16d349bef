// The day's course in the menu's mode panel: its date and the day's best beside it, and the two
// buttons that ride it in either mode. A ride there goes through the menu's own mode choice (its
// preference, its loading screen and ads), with the day's course as the next ride.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace sw {

class daily_entry : public Behaviour {
 public:
  static constexpr const char* type_name = "daily_entry";
  static void describe(TypeBuilder<daily_entry>& t);

  Ref<Text> title;       // "TODAY'S COURSE, 1 MARCH"
  Ref<Text> best;        // the day's best, or what the course is
  Ref<GameObject> menu;  // the menu's object, which takes the mode choice
  int32_t day = 0;       // the day shown: days since 1970-01-01 UTC

  void start() override;
  void OnClickDailySimple() { ride("OnClickSimpleMode"); }
  void OnClickDailyVr() { ride("OnClickVrMode"); }
  // The texts for the day now.
  void show();

 private:
  void ride(const char* mode_choice);
};

}  // namespace sw
