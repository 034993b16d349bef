/*
 * Keeps one non-rewarded ad in stock through a chain of callbacks: a successful initialization
 * starts a load, and a completed show starts the next one. A failure at any step is logged and
 * ends the chain until one of the methods is called again.
 */
#include "platform/fallback_ads.h"
#include "platform/log.h"

namespace sw {

void FallbackAdsManager::describe(TypeBuilder<FallbackAdsManager>& t) {
  t.field("gameId", &FallbackAdsManager::gameId)
      .field("nonRewardedPlacement", &FallbackAdsManager::nonRewardedPlacement)
      .field("testMode", &FallbackAdsManager::testMode)
      .method("initialize", &FallbackAdsManager::initialize)
      .method("load_non_rewarded", &FallbackAdsManager::load_non_rewarded)
      .method("show_non_rewarded", &FallbackAdsManager::show_non_rewarded);
}

// Looked up at each call and null when no network is installed, so callers test it first.
FallbackNetwork* FallbackAdsManager::network() const { return services().fallback_ads; }

void FallbackAdsManager::initialize() {
  FallbackNetwork* net = network();
  if (!net) {
    log().warning("Fallback ads: no second network is installed.");
    return;
  }
  // An empty error string means success here and in the callbacks below.
  net->initialize(gameId, testMode, [self = Ref<FallbackAdsManager>(this)](const std::string& error) {
    if (!self) return;
    if (!error.empty()) {
      self->log().warning("Fallback ads failed to initialize: " + error);
      return;
    }
    self->initialized_ = true;
    self->log().info("Fallback ads initialized.");
    // Loading waits for this point because the sandbox refuses loads before its initialization is
    // done.
    self->load_non_rewarded();
  });
}

void FallbackAdsManager::load_non_rewarded() {
  FallbackNetwork* net = network();
  if (!net) return;
  net->load(nonRewardedPlacement, [self = Ref<FallbackAdsManager>(this)](const std::string& error) {
    if (!self) return;
    if (error.empty()) {
      self->non_rewarded_loaded_ = true;
      self->log().info("Fallback ad loaded.");
    } else {
      self->log().info("Fallback ad failed to load: " + error);
    }
  });
}

void FallbackAdsManager::show_non_rewarded() {
  FallbackNetwork* net = network();
  if (!net) return;
  // The loaded flag is not consulted: the network itself reports a placement that is not ready as
  // an error, and the flag then stays as it was.
  net->show(nonRewardedPlacement, [self = Ref<FallbackAdsManager>(this)](const std::string& error) {
    if (!self) return;
    if (!error.empty()) {
      self->log().info("Fallback ad failed to show: " + error);
      return;
    }
    self->non_rewarded_loaded_ = false;
    self->log().info("Fallback ad show completed.");
    self->load_non_rewarded();
  });
}

}  // namespace sw
