/*
 * Passes each frame's update on to the ads sandbox while it exists.
 */
#include "sdk/sandbox_driver.h"

#include "sdk/ads_sandbox.h"

namespace sw {

void AdsSandboxDriver::update() {
  if (auto sandbox = sandbox_.lock()) sandbox->update();
}

}  // namespace sw
