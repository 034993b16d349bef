// The analytics SDK: a dependency check that brings it up, and named events with optional
// 64-bit integer parameters. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

inline std::string_view dependency_status_name(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

struct AnalyticsParameter {
  std::string name;
  int64_t value = 0;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Checks (and where it can, fixes) what the SDK needs; on_done runs on the thread that
  // finishes the check, not necessarily the caller's.
  virtual void check_and_fix_dependencies(std::function<void(DependencyStatus)> on_done) = 0;
  // Obtaining the default app object brings the SDK up.
  virtual void default_app() = 0;
  virtual void log_event(std::string_view name) = 0;
  virtual void log_event(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace sw
