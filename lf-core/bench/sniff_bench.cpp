// Header sniffing against ffprobe over the same 1,000 media files, made at run time from a few
// ffmpeg test clips and pictures. Prints both times and their ratio. Not a test.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/media_sniff.h"
#include "util/process_runner.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Puts the shared flags ahead of the caller's arguments. -nostdin keeps ffmpeg from reading the
// terminal and -y overwrites without asking, so a run cannot stop at a prompt.
bool ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-nostdin", "-y", "-loglevel", "error"});
  const auto ran = lf::run_process(
      {.program = "ffmpeg", .args = std::move(args), .timeout = std::chrono::minutes(2)});
  return ran && ran->succeeded();
}

// A few sources in the formats the library takes, each at its own size.
std::vector<fs::path> make_sources(const fs::path& dir) {
  struct Source {
    const char* name;
    const char* size;
    std::vector<std::string> codec;
  };
  // Each codec list is placed between the input and the output path, where ffmpeg applies options
  // to the output. The pictures take a single frame, and -update 1 lets the image writer accept a
  // file name without a number pattern.
  const std::vector<Source> sources = {
      {"a.mp4", "1280x720", {"-c:v", "libx264", "-preset", "ultrafast"}},
      {"b.mkv", "640x360", {"-c:v", "libx264", "-preset", "ultrafast"}},
      {"c.webm", "320x240", {"-c:v", "libvpx", "-deadline", "realtime"}},
      {"d.png", "800x600", {"-frames:v", "1", "-update", "1"}},
      {"e.jpg", "1024x768", {"-frames:v", "1", "-update", "1"}},
  };
  std::vector<fs::path> made;
  for (const Source& s : sources) {
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     std::string("testsrc=duration=1:size=") + s.size};
    args.insert(args.end(), s.codec.begin(), s.codec.end());
    args.push_back((dir / s.name).string());
    // A format that ffmpeg fails to produce is left out, and the bench goes on with the others.
    if (ffmpeg(args)) made.push_back(dir / s.name);
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  // mkdtemp replaces the six X characters in place, so it needs a writable string, which
  // afterwards holds the real folder name.
  std::string pattern = (fs::temp_directory_path() / "lf-sniff-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path dir = pattern;
  const std::vector<fs::path> sources = make_sources(dir);
  if (sources.empty()) {
    std::fprintf(stderr, "ffmpeg made no sources\n");
    return 1;
  }
  std::vector<fs::path> files;
  for (int i = 0; i < count; ++i) {
    // Sources are used in turn: with all five made, f0 and f5 are both copies of a.mp4.
    const fs::path& source = sources[i % sources.size()];
    files.push_back(dir / ("f" + std::to_string(i) + source.extension().string()));
    fs::copy_file(source, files.back());
  }

  // The copies are finished before the clock starts, so neither timing includes them.
  auto start = Clock::now();
  // The ok counts stand beside the times because a tool that fails early would otherwise just look
  // fast.
  std::size_t sniffed = 0;
  for (const fs::path& file : files)
    sniffed += lf::sniff_media(file) ? 1 : 0;
  const double sniff_s = std::chrono::duration<double>(Clock::now() - start).count();

  start = Clock::now();
  std::size_t probed = 0;
  for (const fs::path& file : files) {
    // One process is started per file, so the start-up cost of ffprobe is part of its time. The
    // "file:" prefix makes it take the rest as a local path.
    const auto ran = lf::run_process(
        {.program = "ffprobe",
         .args = {"-v", "error", "-show_entries", "stream=width,height,codec_name:format=duration",
                  "-of", "json", "file:" + file.string()}});
    probed += ran && ran->succeeded() ? 1 : 0;
  }
  const double probe_s = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf("files %zu (from %zu sources)\n", files.size(), sources.size());
  // Seconds become microseconds per file: 0.05 s over 1,000 files prints 50.0.
  std::printf("sniff_media: %.3f s, %.1f us/file, %zu ok\n", sniff_s, 1e6 * sniff_s / files.size(),
              sniffed);
  std::printf("ffprobe:     %.3f s, %.1f us/file, %zu ok\n", probe_s, 1e6 * probe_s / files.size(),
              probed);
  std::printf("ratio ffprobe/sniff: %.0fx\n", probe_s / sniff_s);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
