/*
 * Fills the menu's panel for the day's course and starts rides on it: show() puts the current UTC
 * day and that day's kept best into the texts, and both buttons end in ride(), which plans the
 * ride and then passes the mode choice on.
 */
#include "ride/daily_entry.h"

#include "platform/application.h"
#include "platform/log.h"
#include "ride/day_best.h"
#include "ride/ride_book.h"
#include "ride/ride_words.h"
#include "ride/rules/daily_course.h"

namespace sw {

void daily_entry::describe(TypeBuilder<daily_entry>& t) {
  t.field("title", &daily_entry::title)
      .field("best", &daily_entry::best)
      .field("menu", &daily_entry::menu)
      .field("day", &daily_entry::day)
      .method("OnClickDailySimple", &daily_entry::OnClickDailySimple)
      .method("OnClickDailyVr", &daily_entry::OnClickDailyVr);
}

void daily_entry::start() { show(); }

void daily_entry::show() {
  day = day_of(app().utc_seconds());
  if (title) title->text = "TODAY'S COURSE, " + date_words(day);
  if (!best) return;
  auto today = DayBest::of_day(*services().files, day, log());
  best->text = today ? "Your best today: " + figures_words(today->result) : "The same course for every player today";
}

// The ride starts on the day's course; which day is read again as it starts.
void daily_entry::ride(const char* mode_choice) {
  // Planned before the message goes out, so whatever the menu starts on receiving it already finds
  // the daily ride.
  RideBook::plan = {RideKind::Daily, nullptr};
  if (GameObject* m = menu.get()) m->send_message(mode_choice);
}

}  // namespace sw
