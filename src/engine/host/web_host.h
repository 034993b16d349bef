// The browser host: a window's frames, called by the browser once per animation frame; the keys,
// the mouse and a gamepad from SDL's events, the touches from the page's own events with their
// times; the data folder kept in the browser's persistent storage after each write; links opened
// in a new tab; the tab's visibility as foreground and background; the phone's device motion as
// its accelerometer and gyroscope, touch steering without them, the screen kept on while the game
// asks; the page told how the game does and given its state dump and its controls: the browser's
// back as the back key, and the portrait cover (web/page.js, web/host_library.js).
#pragma once

#include <functional>
#include <memory>

#include "engine/host/run_plan.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

struct BrowserOptions {
  // Whether the back key pauses the game now: the portrait cover presses it then, before it
  // holds the game. Unset, the cover only holds it.
  std::function<bool()> back_key_pauses;
};

// Starts the run and returns at once; the browser calls its frames from then on. `owner` keeps
// the engine, the plan, the window and the renderer; it is let go when the run ends.
void run_in_browser(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer,
                    std::shared_ptr<void> owner, BrowserOptions options);

// The game ended before its run could start (a bad option, no context, no memory): the page says
// so with the reason printed last.
void tell_page_of_early_end(int exit_code);

}  // namespace sw
