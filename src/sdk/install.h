// Puts the local SDK stand-ins (ads sandbox, second network, analytics sink) into an engine.
#pragma once

#include "sdk/sandbox_options.h"

namespace sw {

class EngineCore;

// Sets services().ads, .fallback_ads and .analytics, ticks the sandbox every frame before the
// game's updates, adds its overlay (its ads on screen and their hold on the input) and the
// state dump's "ads" section, and keeps everything alive as long as the engine.
void install_sdk_stand_ins(EngineCore& engine, const SandboxOptions& options);

}  // namespace sw
