/*
 * Forwards game events to analytics; without an analytics service, they are dropped silently.
 */
#include "ads/custom_events.h"

#include "platform/analytics.h"

namespace sw {

void CustomEvents::CustomEvent(const std::string& event_) {
  if (Analytics* analytics = services().analytics) analytics->log_event(event_);
}

void CustomEvents::LevelEvent(const std::string& event_, int value) {
  // The level number is widened to a 64-bit integer for the parameter.
  std::vector<AnalyticsParameter> parameters{{"level_no", static_cast<int64_t>(value)}};
  if (Analytics* analytics = services().analytics) analytics->log_event(event_, parameters);
}

}  // namespace sw
