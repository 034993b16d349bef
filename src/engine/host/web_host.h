// The browser host: a window's frames, called by the browser once per animation frame; the keys,
// the mouse and a gamepad from SDL's events, the touches from the page's own events with their
// times; the data folder kept in the browser's persistent storage after each write; links opened
// in a new tab; a hidden page as the app in the background, a running ride paused before it goes;
// the phone's device motion as its accelerometer and gyroscope, touch steering without them, the
// screen kept on while a ride runs; a lost WebGL context waited out, the ride paused, and the
// renderer's GL objects made again when it is back; the page told how the game does and given its
// state dump and its controls: the browser's back as the back key, the portrait cover and the
// context's loss and return (web/page.js, web/host_library.js).
#pragma once

#include <functional>
#include <memory>

#include "engine/host/run_plan.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

struct BrowserOptions {
  // Whether the back key pauses the game now: the portrait cover, a hidden page and a lost
  // context press it then, before they hold the game. Unset, they only hold it.
  std::function<bool()> back_key_pauses;
  // Whether a ride runs now (from its countdown to its outcome, not paused): the screen is kept
  // on only then. Unset, whenever the game asks.
  std::function<bool()> ride_running;
};

// Starts the run and returns at once; the browser calls its frames from then on. `owner` keeps
// the engine, the plan, the window and the renderer; it is let go when the run ends.
void run_in_browser(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer,
                    std::shared_ptr<void> owner, BrowserOptions options);

// The game ended before its run could start (a bad option, no context, no memory): the page says
// so with the reason printed last.
void tell_page_of_early_end(int exit_code);

}  // namespace sw
