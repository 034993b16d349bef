// The sample rates a sound may have: what an audio device can play.
#pragma once

namespace sw {

constexpr int kMinSampleRate = 4000, kMaxSampleRate = 192000;

}  // namespace sw
