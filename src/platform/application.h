// The application around the game: URLs, quitting, identity, foreground and background.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sw {

class Application {
 public:
  virtual ~Application() = default;
  // Opens an http or https address with the platform's handler; no shell is involved.
  // Returns false (and logs) for any other scheme or when no handler exists.
  virtual bool open_url(std::string_view url) = 0;
  virtual void quit() = 0;
  virtual bool quit_requested() const = 0;
  // The game's own identifier on the store, e.g. "com.example.game".
  virtual std::string identifier() const = 0;
  // Running in the development editor (the "Horizontal" axis steers).
  virtual bool is_editor() const = 0;
  virtual bool in_foreground() const = 0;
  // Called on the main thread with true when the app returns to the foreground, false when it
  // goes to the background. Returns an id for unsubscribe.
  virtual int on_focus_changed(std::function<void(bool foreground)> listener) = 0;
  virtual void remove_focus_listener(int id) = 0;
  virtual std::string data_dir() const = 0;
  // The wall clock, in seconds since 1970-01-01 UTC.
  virtual double utc_seconds() const = 0;

  // Where the game's own page is published: a shared ride's link opens it there.
  virtual std::string site_address() const = 0;
  // Passes a link on the platform's way: a browser copies it and opens the phone's share sheet
  // where there is one; the desktop prints it. Says which was done.
  enum class Shared { Copied, Printed };
  virtual Shared share_link(std::string_view title, std::string_view link) = 0;
  // A short buzz for a hit: the phone's vibration, or a gamepad's rumble; strength 0..1.
  virtual void vibrate(float strength, double seconds) = 0;
};

}  // namespace sw
