#include "world/audio_controller.h"

#include "game/pref_keys.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace sw {

void audio_controller::update() {
  // Every frame, so it overrides any other volume in this scene.
  bool muted = time().time_scale() == 0 || prefs().get_int(pref::sound, 0) != 0;
  audio().set_listener_volume(muted ? 0.0f : 1.0f);
}

}  // namespace sw
