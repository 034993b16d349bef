// Application state: quit requests, URL opening, identity, foreground and background.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/application.h"

namespace sw {

class Log;

class ApplicationService : public Application {
 public:
  using UrlOpener = std::function<bool(const std::string&)>;
  using Sharer = std::function<Shared(const std::string& title, const std::string& link)>;
  using Vibrator = std::function<void(float strength, double seconds)>;
  ApplicationService(Log& log, std::string identifier, bool editor, std::string data_dir, std::string site)
      : log_(log),
        identifier_(std::move(identifier)),
        editor_(editor),
        data_dir_(std::move(data_dir)),
        site_(std::move(site)) {}

  bool open_url(std::string_view url) override;
  void quit() override { quit_ = true; }
  bool quit_requested() const override { return quit_; }
  std::string identifier() const override { return identifier_; }
  bool is_editor() const override { return editor_; }
  bool in_foreground() const override { return foreground_; }
  int on_focus_changed(std::function<void(bool)> listener) override;
  void remove_focus_listener(int id) override { listeners_.erase(id); }
  std::string data_dir() const override { return data_dir_; }
  double utc_seconds() const override;
  std::string site_address() const override { return site_; }
  Shared share_link(std::string_view title, std::string_view link) override;
  void vibrate(float strength, double seconds) override;

  // Host side.
  void set_foreground(bool foreground);
  // Opens accepted addresses; the default opener only records them (headless).
  void set_url_opener(UrlOpener opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& opened_urls() const { return opened_; }
  // True for http and https addresses with a host and no control characters or spaces.
  static bool is_openable(std::string_view url);
  // The wall clock reads this now and runs on from it (a test's midnight, a fixed day).
  void set_utc_seconds(double now);
  // The page's own address, in a browser.
  void set_site_address(std::string site) { site_ = std::move(site); }
  // How links are passed on and hits felt; by default a link is printed and nothing buzzes.
  void set_sharer(Sharer sharer) { sharer_ = std::move(sharer); }
  void set_vibrator(Vibrator vibrator) { vibrator_ = std::move(vibrator); }
  struct Buzz {
    float strength;
    double seconds;
  };
  const std::vector<Buzz>& buzzes() const { return buzzes_; }

 private:
  Log& log_;
  std::string identifier_;
  bool editor_;
  std::string data_dir_;
  bool quit_ = false;
  bool foreground_ = true;
  int next_listener_ = 1;
  std::map<int, std::function<void(bool)>> listeners_;
  UrlOpener opener_;
  std::vector<std::string> opened_;  // every address accepted, in order
  double clock_offset_ = 0;          // seconds added to the system's clock
  std::string site_;                 // the published page's address
  Sharer sharer_;
  Vibrator vibrator_;
  std::vector<Buzz> buzzes_;  // every buzz asked for, in order
};

}  // namespace sw
