/*
 * Rotates the promoted apps on a timed sequence started on enabling; each turn sets both the icon
 * and currlink, the id that a tap puts into the store address.
 */
#include "frontend/utm_link.h"

#include "platform/application.h"
#include "platform/log.h"

namespace sw {

namespace {
constexpr double kShowSeconds = 3;
}

void UtmLink::describe(TypeBuilder<UtmLink>& t) {
  t.field("Info", &UtmLink::Info)
      .field("AdIcon", &UtmLink::AdIcon)
      .field("store_host", &UtmLink::store_host)
      .method("GetLink", &UtmLink::GetLink);
}

void UtmLink::on_enable() {
  if (Info.empty()) {
    log().warning("UtmLink on " + game_object().path() + " has no promoted apps");
    return;
  }
  start_sequence(cycle());
  // The sequence waits 3 seconds before its first turn, so a tap before then needs a link from
  // here.
  currlink = Info[static_cast<size_t>(counter)].link;
}

Sequence UtmLink::cycle() {
  for (;;) {
    co_await seconds(kShowSeconds);
    if (Info.empty()) co_return;
    if (counter >= static_cast<int>(Info.size())) counter = 0;  // the list shrank meanwhile
    // Looked up anew after each wait, since Info may have changed during it.
    const PromotionGameInfo& shown = Info[static_cast<size_t>(counter)];
    if (AdIcon) AdIcon->sprite = shown.gameIcon;
    currlink = shown.link;
    if (++counter >= static_cast<int>(Info.size())) counter = 0;
  }
}

void UtmLink::GetLink() {
  if (Info.empty()) return;  // no app to show a page for
  // Plain concatenation: the referrer's value is the literal text utm_source=ID.
  app().open_url("http://" + store_host + "/store/apps/details?id=" + currlink +
                 "&referrer=utm_source=" + app().identifier());
}

}  // namespace sw
