#pragma once

// The status snapshot that each engine pass stores in the host state and the main window polls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_error.h"
#include "util/app_version.h"

namespace lf {

// One monitor as the last pass left it.
struct MonitorStatus {
  static constexpr std::string_view json_name = "MonitorStatus";

  std::string id;  // "DISPLAY-{}"
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint32_t refreshHz = 0;
  bool primary = false;
  std::optional<std::string> wallpaperId;  // none when the monitor has no assignment
  std::string state;  // "播放中", "未设置", "壁纸不存在" or a pause reason
  bool hdrSupported = false;
  bool hdrActive = false;

  template <class V>
  static void fields(V& v) {
    v.field("id", &MonitorStatus::id);
    v.field("name", &MonitorStatus::name);
    v.field("x", &MonitorStatus::x);
    v.field("y", &MonitorStatus::y);
    v.field("w", &MonitorStatus::w);
    v.field("h", &MonitorStatus::h);
    v.field("refreshHz", &MonitorStatus::refreshHz);
    v.field("primary", &MonitorStatus::primary);
    v.nullable("wallpaperId", &MonitorStatus::wallpaperId);
    v.field("state", &MonitorStatus::state);
    v.field("hdrSupported", &MonitorStatus::hdrSupported);
    v.field("hdrActive", &MonitorStatus::hdrActive);
  }
  bool operator==(const MonitorStatus&) const = default;
};

// A default-constructed snapshot is the one reported before the first pass: not paused, no
// monitors.
struct EngineStatus {
  static constexpr std::string_view json_name = "EngineStatus";

  std::string version{kAppVersion};
  bool paused = false;
  std::optional<std::uint64_t> pausedUntilMs;  // deadline of a timed user pause, Unix ms
  std::optional<std::string> activeRule;       // the schedule's reason in force
  bool audioActive = false;
  bool iconsHidden = false;
  std::optional<std::string> policyNote;
  std::vector<MonitorStatus> monitors;

  template <class V>
  static void fields(V& v) {
    v.field("version", &EngineStatus::version);
    v.field("paused", &EngineStatus::paused);
    v.field("pausedUntilMs", &EngineStatus::pausedUntilMs);
    v.nullable("activeRule", &EngineStatus::activeRule);
    v.field("audioActive", &EngineStatus::audioActive);
    v.field("iconsHidden", &EngineStatus::iconsHidden);
    v.field("policyNote", &EngineStatus::policyNote);
    v.field("monitors", &EngineStatus::monitors);
  }

  // Appends the compact form.
  static json::Status serialize(const EngineStatus& status, std::string& out);
  bool operator==(const EngineStatus&) const = default;
};

}  // namespace lf
