/*
 * Pins the JSON text EngineStatus::serialize writes. One test compares the whole string, so member
 * order, defaults and nulls all count; the other covers a member that is left out and reads the
 * text back.
 */
#include "engine/engine_status.h"

#include <gtest/gtest.h>

#include "json/codec.h"

namespace lf {
namespace {

TEST(EngineStatus, WritesATimedPauseAndItsMonitorsInFieldOrder) {
  EngineStatus status;
  status.paused = true;
  status.pausedUntilMs = 1767225600000;
  status.activeRule = "播放列表 · 夜晚";
  status.policyNote = "电池供电";
  MonitorStatus monitor;
  monitor.id = "DISPLAY-1";
  monitor.name = "显示器 1";
  monitor.x = -1920;
  monitor.y = 0;
  monitor.w = 1920;
  monitor.h = 1080;
  monitor.refreshHz = 60;
  monitor.primary = true;
  monitor.wallpaperId = "w1";
  monitor.state = "播放中";
  monitor.hdrSupported = true;
  // Only id and state are set, so the second object shows the defaults: empty name, zero geometry,
  // false flags and a wallpaperId written as null.
  MonitorStatus unassigned;
  unassigned.id = "DISPLAY-2";
  unassigned.state = "未设置";
  status.monitors = {monitor, unassigned};

  std::string out;
  ASSERT_TRUE(EngineStatus::serialize(status, out));
  // The version is not set above, so this literal has to follow the default in EngineStatus.
  EXPECT_EQ(
      out,
      R"({"version":"1.1.13","paused":true,"pausedUntilMs":1767225600000,)"
      R"("activeRule":"播放列表 · 夜晚","audioActive":false,"iconsHidden":false,)"
      R"("policyNote":"电池供电","monitors":[)"
      R"({"id":"DISPLAY-1","name":"显示器 1","x":-1920,"y":0,"w":1920,"h":1080,)"
      R"("refreshHz":60,"primary":true,"wallpaperId":"w1","state":"播放中",)"
      R"("hdrSupported":true,"hdrActive":false},)"
      R"({"id":"DISPLAY-2","name":"","x":0,"y":0,"w":0,"h":0,"refreshHz":0,)"
      R"("primary":false,"wallpaperId":null,"state":"未设置","hdrSupported":false,"hdrActive":false}]})");
}

TEST(EngineStatus, AnOpenEndedPauseHasNoDeadlineMember) {
  EngineStatus status;
  status.paused = true;
  std::string out;
  ASSERT_TRUE(EngineStatus::serialize(status, out));
  // An unset deadline is left out, unlike wallpaperId, and the round trip shows that a missing
  // member reads back as no deadline.
  EXPECT_EQ(out.find("pausedUntilMs"), std::string::npos);
  EXPECT_EQ(json::from_text<EngineStatus>(out).value(), status);
}

}  // namespace
}  // namespace lf
