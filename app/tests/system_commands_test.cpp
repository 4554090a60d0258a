/*
 * Sends the system commands through the test application's dispatcher and compares the replies,
 * often down to the exact JSON text. Where a reply depends on the machine, the rule behind it is
 * also tested with made-up input: a search path for ffmpeg_runs, a processor name for
 * decoder_caps_for, and fixed readings for a load meter put into the environment. No test leaves
 * state for another.
 */
#include "commands/system_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "support/test_app.h"
#include "system/cpu_load_meter.h"

namespace lf {
namespace {

namespace fs = std::filesystem;
using lf::testing::TempDir;
using lf::testing::TestApp;

// The one answer a synchronous command gave before the dispatcher returned.
platform::IpcReply only_reply(TestApp& t, const std::string& command,
                              nlohmann::json payload = nlohmann::json::object()) {
  auto outcome = t.call(command, std::move(payload));
  EXPECT_TRUE(outcome.dispatched) << command;
  EXPECT_EQ(outcome.replies.size(), 1u) << command;
  // EXPECT_EQ lets the function go on after a failure, so an empty list needs an answer of its own
  // before index 0 is read.
  return outcome.replies.empty() ? platform::IpcReply{false, "no reply"} : outcome.replies[0];
}

// Sets the mode to read, write and execute for the owner; without the execute bit the script could
// not be run.
void write_program(const fs::path& path, const std::string& script) {
  lf::testing::write_file(path, "#!/bin/sh\n" + script + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(CheckFfmpeg, RunsTheInstalledFfmpeg) {
  TestApp t;
  auto reply = only_reply(t, "check_ffmpeg");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json_text, "true") << "ffmpeg is installed on the build machine";
}

TEST(CheckFfmpeg, TrueOnlyForAStartedProgramThatExitsWithZero) {
  TempDir temp;
  // Succeeds only when given exactly one argument, -version, so this case also pins how the
  // program is called.
  write_program(temp / "zero" / "ffmpeg", R"([ "$#" = 1 ] && [ "$1" = -version ])");
  write_program(temp / "fails" / "ffmpeg", "echo 'ffmpeg version x'; exit 1");
  // $$ is the shell's own process id, so the program dies by a signal and leaves no exit status to
  // read.
  write_program(temp / "signalled" / "ffmpeg", "kill -KILL $$");
  lf::testing::write_file(temp / "not-executable" / "ffmpeg", "#!/bin/sh\n");
  struct Case {
    std::string search_path;
    bool runs;
  };
  const std::vector<Case> cases = {
      {(temp / "zero").string(), true},
      {(temp / "fails").string(), false},
      {(temp / "signalled").string(), false},
      {(temp / "not-executable").string(), false},
      {(temp / "missing").string(), false},
      {"", false},
      {(temp / "fails").string() + ":" + (temp / "zero").string(), false},  // the first one found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ffmpeg_runs(c.search_path), c.runs) << c.search_path;
  }
}

TEST(SystemStats, RepliesTwoPercentagesInOrder) {
  TestApp t;
  auto reply = only_reply(t, "system_stats");
  ASSERT_TRUE(reply.ok) << reply.json_text;
  // rfind with position 0 matches only at the start of the text. The key order is read from the
  // raw text because a default nlohmann::json object sorts its keys when parsed.
  EXPECT_EQ(reply.json_text.rfind(R"({"cpuPercent":)", 0), 0u) << reply.json_text;
  const auto value = nlohmann::json::parse(reply.json_text);
  ASSERT_EQ(value.size(), 2u);
  for (const char* key : {"cpuPercent", "memPercent"}) {
    ASSERT_TRUE(value.at(key).is_number_unsigned()) << key;
    EXPECT_LE(value.at(key).get<int>(), 100) << key;
  }
  EXPECT_GT(value.at("memPercent").get<int>(), 0) << "a running system uses some memory";
}

TEST(SystemStats, AnswersTheLoadSinceThePreviousCall) {
  TestApp t;
  // Busy over total time between neighbours: (130 - 100) / (300 - 200) is 30 percent, then (230 -
  // 130) / (400 - 300) is 100. The first reading serves only as the baseline.
  std::vector<CpuTimes> readings = {
      {.busy = 100, .total = 200}, {.busy = 130, .total = 300}, {.busy = 230, .total = 400}};
  t.env.cpu_load = std::make_shared<CpuLoadMeter>([&readings, next = std::size_t{0}]() mutable {
    // The index stops at the last reading, so the third call sees no time pass since the second
    // and is expected to answer 100 again.
    return std::optional<CpuTimes>(readings.at(std::min(next++, readings.size() - 1)));
  });
  for (int expected : {30, 100, 100}) {
    auto reply = only_reply(t, "system_stats");
    ASSERT_TRUE(reply.ok) << reply.json_text;
    EXPECT_EQ(nlohmann::json::parse(reply.json_text).at("cpuPercent"), expected);
  }
}

TEST(DecoderCaps, OnlyAv1DependsOnTheProcessorName) {
  struct Case {
    std::string processor;
    bool av1_hardware;
  };
  // M2 and lower-case m3 give no hardware AV1, while M3, M4 and M5 do; xM5x shows that the match
  // needs neither the word Apple nor a word boundary.
  const std::vector<Case> cases = {
      {"Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz", false},
      {"Intel(R) Core(TM) m3-7Y30 CPU @ 1.00GHz", false},  // the check is case-sensitive
      {"AMD Ryzen 9 5950X 16-Core Processor", false},
      {"", false},
      {"Apple M2 Max", false},
      {"Apple M3", true},
      {"Apple M4 Pro", true},
      {"xM5x", true},
  };
  for (const Case& c : cases) {
    const auto caps = decoder_caps_for(c.processor);
    const std::string av1_status = c.av1_hardware ? "硬件" : "仅软件";
    const std::vector<DecoderCapability> expected = {
        {.codec = "H.264", .status = "硬件", .hardware = true, .software = true},
        {.codec = "HEVC", .status = "硬件", .hardware = true, .software = true},
        {.codec = "AV1", .status = av1_status, .hardware = c.av1_hardware, .software = true},
        {.codec = "VP9", .status = "硬件", .hardware = true, .software = true},
    };
    EXPECT_EQ(caps, expected) << c.processor;
  }
}

TEST(DecoderCaps, ReplyListsTheFourRowsWithTheirKeysInOrder) {
  TestApp t;
  auto reply = only_reply(t, "decoder_caps");
  ASSERT_TRUE(reply.ok) << reply.json_text;
  // The real processor decides the AV1 status, so the text is compared from its start only up to
  // that value.
  EXPECT_EQ(
      reply.json_text.rfind(R"([{"codec":"H.264","status":"硬件","hardware":true,"software":true},)"
                            R"({"codec":"HEVC","status":"硬件","hardware":true,"software":true},)"
                            R"({"codec":"AV1","status":")",
                            0),
      0u)
      << reply.json_text;
  EXPECT_NE(
      reply.json_text.find(R"({"codec":"VP9","status":"硬件","hardware":true,"software":true}])"),
      std::string::npos)
      << reply.json_text;
}

TEST(AudioSpectrum, SixteenZeroBandsAndZeroLevelsAsFloats) {
  TestApp t;
  auto reply = only_reply(t, "audio_spectrum");
  ASSERT_TRUE(reply.ok);
  std::string bands;
  // Writes one 0.0 per band with commas between, so the expected text follows kSpectrumBands; a
  // plain 0 would not match.
  for (std::size_t i = 0; i < kSpectrumBands; ++i)
    bands += i == 0 ? "0.0" : ",0.0";
  EXPECT_EQ(reply.json_text,
            R"({"bands":[)" + bands + R"(],"bass":0.0,"mid":0.0,"treble":0.0,"peak":0.0})");
}

TEST(PlatformStubs, AlwaysFailWithTheirTextsAfterTheArgumentChecks) {
  struct Case {
    std::string command;
    nlohmann::json payload;
    std::string error;
  };
  // Leaving out hide does not change the answer, but a missing enable is reported in place of the
  // platform text, which shows that the arguments are checked first.
  const std::vector<Case> cases = {
      {"toggle_desktop_icons", nlohmann::json::object(), "当前系统暂不支持一键隐藏桌面图标"},
      {"toggle_desktop_icons", {{"hide", true}}, "当前系统暂不支持一键隐藏桌面图标"},
      {"register_windows_screensaver", {{"enable", true}}, "仅 Windows 支持注册 .scr 系统屏保"},
      {"register_windows_screensaver", {{"enable", false}}, "仅 Windows 支持注册 .scr 系统屏保"},
      {"register_windows_screensaver", nlohmann::json::object(),
       "command register_windows_screensaver missing required key enable"},
      {"install_gnome_extension", nlohmann::json::object(), "仅 Linux GNOME 桌面需要安装扩展"},
  };
  TestApp t;
  for (const Case& c : cases) {
    auto reply = only_reply(t, c.command, c.payload);
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.json_text, c.error) << c.command << " " << c.payload.dump();
  }
  // A null counts as present but of the wrong type, not as missing. Only the start of the message
  // is compared, so the detail after the colon is left open.
  for (const nlohmann::json& enable :
       {nlohmann::json("yes"), nlohmann::json(nullptr), nlohmann::json(1)}) {
    auto mistyped = only_reply(t, "register_windows_screensaver", {{"enable", enable}});
    EXPECT_FALSE(mistyped.ok);
    EXPECT_EQ(mistyped.json_text.rfind(
                  "invalid args `enable` for command `register_windows_screensaver`: ", 0),
              0u)
        << mistyped.json_text;
  }
}

}  // namespace
}  // namespace lf
