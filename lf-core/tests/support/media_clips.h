#pragma once

// Real media files for tests, made by ffmpeg from its built-in test sources.

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "util/process_runner.h"

namespace lf::testing {

// Runs ffmpeg with the arguments; a test failure when it does not succeed.
inline bool run_ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-nostdin", "-y", "-loglevel", "error"});
  const auto ran = run_process(ProcessRequest{
      .program = "ffmpeg", .args = std::move(args), .timeout = std::chrono::minutes(2)});
  EXPECT_TRUE(ran && ran->succeeded()) << (ran ? ran->err : ran.error());
  return ran && ran->succeeded();
}

// An H.264 MP4 of the test pattern with a sine tone.
inline bool make_clip(const std::filesystem::path& out, int width, int height,
                      double seconds = 1.0) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string duration = std::to_string(seconds);
  return run_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25:duration=" + duration,
                     "-f", "lavfi", "-i", "sine=frequency=440:duration=" + duration, "-c:v",
                     "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                     "-shortest", out.string()});
}

// One frame of the test pattern in the format the extension names (png, jpg, bmp...).
inline bool make_picture(const std::filesystem::path& out, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return run_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=" + size, "-frames:v", "1", "-update", "1",
                     out.string()});
}

}  // namespace lf::testing
