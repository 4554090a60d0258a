// Package write and read throughput: a video item with a media file, a preview and a variant,
// written with export_package, deflated in parallel or by libzip alone, and unpacked with
// import_package.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "library/package_reader.h"
#include "library/package_writer.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "lf-package-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Random bytes stand for compressed media; zeros for data that deflates well.
void write_media(const fs::path& path, std::size_t size, bool compressible) {
  std::string bytes(size, '\0');
  if (!compressible) {
    std::mt19937_64 engine(7);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      const std::uint64_t word = engine();
      for (std::size_t b = 0; b < 8; ++b)
        bytes[i + b] = static_cast<char>(word >> (8 * b));
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// Words drawn at random from a small vocabulary: deflates to about a third, at deflate's
// ordinary pace rather than the pace of zeros.
void write_text(const fs::path& path, std::size_t size) {
  static constexpr const char* kWords[] = {"wave ", "shore ", "light ", "dusk ", "foam ",
                                           "tide ", "gull ",  "salt ",  "wind ", "sand "};
  std::mt19937 engine(11);
  std::string text;
  text.reserve(size + 8);
  while (text.size() < size)
    text += kWords[engine() % 10];
  text.resize(size);
  std::ofstream(path, std::ios::binary) << text;
}

lf::DeflateMode deflate_mode(std::int64_t arg) {
  return arg != 0 ? lf::DeflateMode::Parallel : lf::DeflateMode::Serial;
}

struct BenchItem {
  lf::WallpaperItem item;
  std::int64_t bytes = 0;
};

BenchItem make_item(const fs::path& folder, std::size_t media_size, bool compressible) {
  BenchItem made;
  write_media(folder / "clip.mp4", media_size, compressible);
  write_media(folder / "thumb.png", 256 * 1024, compressible);
  write_media(folder / "clip.720.mp4", media_size / 4, compressible);
  made.item.id = "bench";
  made.item.title = "Bench";
  made.item.path = (folder / "clip.mp4").string();
  made.item.thumbnail = (folder / "thumb.png").string();
  made.item.variants = {
      lf::MediaVariant{"720P", 1280, 720, (folder / "clip.720.mp4").string(), "h264"}};
  made.bytes = static_cast<std::int64_t>(media_size + 256 * 1024 + media_size / 4);
  return made;
}

// A 50 MiB package of both kinds: a 32 MiB video, a 12 MiB variant and a 6 MiB preview of text.
BenchItem make_mixed_item(const fs::path& folder) {
  BenchItem made;
  write_media(folder / "clip.mp4", std::size_t{32} << 20, false);
  write_text(folder / "clip.720.mp4", std::size_t{12} << 20);
  write_text(folder / "thumb.png", std::size_t{6} << 20);
  made.item.id = "bench";
  made.item.title = "Bench";
  made.item.path = (folder / "clip.mp4").string();
  made.item.thumbnail = (folder / "thumb.png").string();
  made.item.variants = {
      lf::MediaVariant{"720P", 1280, 720, (folder / "clip.720.mp4").string(), "h264"}};
  made.bytes = std::int64_t{50} << 20;
  return made;
}

void export_repeatedly(benchmark::State& state, const BenchItem& made, const fs::path& out,
                       lf::DeflateMode mode) {
  for (auto _ : state) {
    if (!lf::export_package(made.item, out, mode)) state.SkipWithError("export failed");
  }
  state.SetBytesProcessed(state.iterations() * made.bytes);
}

void BM_ExportPackage(benchmark::State& state) {
  const BenchFolder folder;
  const BenchItem made =
      make_item(folder.path(), static_cast<std::size_t>(state.range(0)) << 20, state.range(1) != 0);
  export_repeatedly(state, made, folder.path() / "out.lfp", deflate_mode(state.range(2)));
}

void BM_ExportMixedPackage(benchmark::State& state) {
  const BenchFolder folder;
  const BenchItem made = make_mixed_item(folder.path());
  export_repeatedly(state, made, folder.path() / "out.lfp", deflate_mode(state.range(0)));
}

void BM_ImportPackage(benchmark::State& state) {
  const BenchFolder folder;
  const BenchItem made =
      make_item(folder.path(), static_cast<std::size_t>(state.range(0)) << 20, state.range(1) != 0);
  const fs::path lfp = folder.path() / "in.lfp";
  if (!lf::export_package(made.item, lfp)) state.SkipWithError("export failed");
  const fs::path library = folder.path() / "library";
  for (auto _ : state) {
    auto item = lf::import_package(lfp, library / "packages", library / "thumbs");
    if (!item) state.SkipWithError(item.error().c_str());
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(library, ignored);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * made.bytes);
}

// Media size in MiB; 0 for random data, 1 for zeros; 0 for libzip's deflate, 1 for parallel.
BENCHMARK(BM_ExportPackage)
    ->ArgsProduct({{32}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 0 for libzip's deflate, 1 for parallel.
BENCHMARK(BM_ExportMixedPackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportPackage)->Args({32, 0})->Args({32, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
