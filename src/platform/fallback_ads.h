// The second ad network: its SDK and the manager component that the ads object carries.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace sw {

// The second network's SDK. Its callbacks arrive on the main thread.
class FallbackNetwork {
 public:
  virtual ~FallbackNetwork() = default;
  // on_done receives an empty string on success, else the reason.
  virtual void initialize(std::string_view game_id, bool test_mode, std::function<void(std::string error)> on_done) = 0;
  virtual void load(std::string_view placement, std::function<void(std::string error)> on_done) = 0;
  // on_done runs when the ad has been shown to its end (empty string) or could not be shown.
  virtual void show(std::string_view placement, std::function<void(std::string error)> on_done) = 0;
};

// Brings up the second network with its own settings and keeps its non-rewarded full-screen ad
// loaded: it loads one after initialisation and again after every completed show.
class FallbackAdsManager : public Behaviour {
 public:
  static constexpr const char* type_name = "FallbackAdsManager";
  static void describe(TypeBuilder<FallbackAdsManager>& t);

  std::string gameId;                // the game's id on the second network
  std::string nonRewardedPlacement;  // placement of the non-rewarded full-screen ad
  bool testMode = true;              // ask the network for test ads

  // Part of the ads service, which goes on under a full-screen ad.
  bool runs_under_cover() const override { return true; }

  void initialize();
  void load_non_rewarded();
  void show_non_rewarded();
  // True once the placement has loaded, false again when a show of it has completed.
  bool non_rewarded_loaded() const { return non_rewarded_loaded_; }
  bool initialized() const { return initialized_; }

 private:
  FallbackNetwork* network() const;
  bool initialized_ = false;
  bool non_rewarded_loaded_ = false;
};

}  // namespace sw
