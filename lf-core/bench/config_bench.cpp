// Reading and writing a large configuration document with the codec, next to nlohmann::json on
// the same bytes; the text reader also next to simdjson's on-demand walk.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "json/codec.h"
#include "model/config.h"
#include "util/parallel_pieces.h"

namespace {

using lf::Config;

// Builds item i from its number alone, so each run measures the same document. It fills nested
// objects, lists, optionals, enums, floats and non-ASCII text, which takes the codec through many
// kinds of value.
lf::WallpaperItem make_item(int i) {
  lf::WallpaperItem item;
  const std::string n = std::to_string(i);
  item.id = "wp-" + n;
  // The quotes must be escaped when written and unescaped when read, so this string cannot pass
  // through as a plain copy of bytes.
  item.title = "壁纸 " + n + " \"Aurora\"";
  item.path = "/home/user/Lumiframe/wallpapers/media/video_" + n + ".mp4";
  // Cycles through the enum values 0 to 4; item 7 gets value 2.
  item.kind = static_cast<lf::WallpaperKind>(i % 5);
  item.width = 3840;
  item.height = 2160;
  item.durationMs = 30000 + static_cast<std::uint64_t>(i);
  item.codec = "h264";
  // Gives about 29.97, 30.97 or 31.97, fractions with no exact binary form, so number formatting
  // and parsing do real work.
  item.fps = 29.97f + static_cast<float>(i % 3);
  item.addedAt = "2024-05-01T08:00:00Z";
  item.thumbnail = "/home/user/Lumiframe/wallpapers/thumbnails/" + n + ".png";
  item.tags = {"自然", "night", "tag-" + std::to_string(i % 17)};
  item.favorite = i % 2 == 0;
  // The variant paths are built from item.path, which must be set before this line. One variant
  // has a codec and the other leaves it empty, covering both states of the optional.
  item.variants = {lf::MediaVariant{"1080P", 1920, 1080, item.path + ".1080.mp4", "hevc"},
                   lf::MediaVariant{"4K", 3840, 2160, item.path + ".4k.mp4", std::nullopt}};
  item.shader.emplace();
  item.shader->speed = 0.9f + static_cast<float>(i % 10) / 100.0f;
  item.shader->customGlsl = "void main() {\n  gl_FragColor = vec4(1.0);\n}";
  lf::SceneConfig& scene = item.scene.emplace();
  scene.backgroundImage = "/home/user/Pictures/bg_" + n + ".jpg";
  // The second layer keeps its default values, next to one with each listed value given.
  scene.layers = {lf::SceneLayer{"/home/user/Pictures/layer_" + n + ".png", 0.25f, 0.8f, 1.1f},
                  lf::SceneLayer{}};
  scene.particles.kind = lf::ParticleKind::Snow;
  scene.widgets.showClock = true;
  scene.widgets.greeting = "早上好";
  scene.photoMotion = lf::PhotoMotionConfig{
      true, 1.0f, 1.0f, {lf::MotionRegion{0.5f, 0.25f, 0.12f, lf::MotionEffect::WindSway, 1.0f}}};
  item.adjustments.brightness = 1.1f;
  item.adjustments.volumeOverride = 0.65f;
  item.lastUsedAt = "2024-06-01T09:30:00Z";
  return item;
}

// Builds the 10,000 items on the first call and returns the same object afterwards. Callers fetch
// it before their timing loop, so the construction is not measured.
const Config& large_config() {
  static const Config config = [] {
    Config c;
    for (int i = 0; i < 10000; ++i)
      c.wallpapers.push_back(make_item(i));
    // The ids used here and in the playlist exist in the library, which runs from wp-0 to wp-9999.
    c.assignments = {lf::Assignment{"*", "wp-1", lf::FitMode::Cover}};
    c.playlists = {lf::Playlist{"pl", "All", {"wp-1", "wp-2", "wp-3"}, 900, false}};
    return c;
  }();
  return config;
}

// The indented form of the shared configuration, written once by the codec and kept until exit.
// The three pretty-text readers parse this content, which makes their byte rates comparable.
const std::string& pretty_text() {
  static const std::string text = *lf::write_config_json(large_config());
  return text;
}

const std::string& compact_text() {
  static const std::string text = [] {
    std::string out;
    (void)Config::serialize(large_config(), out);
    return out;
  }();
  return text;
}

// Times text to a filled Config. The result is destroyed at the end of each pass, inside the timed
// loop, so freeing the model counts as well.
void BM_ReadPrettyText(benchmark::State& state) {
  const std::string& text = pretty_text();
  for (auto _ : state) {
    auto config = Config::from_json_text(text);
    if (!config) state.SkipWithError(config.error().to_string().c_str());
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Stops at the generic JSON tree and fills no Config, so it does less than the codec's reader does
// for the same text.
void BM_NlohmannParsePrettyText(benchmark::State& state) {
  const std::string& text = pretty_text();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Visits every value of the document and copies every string value into a std::string, as a
// reader into the model would.
simdjson::error_code walk(simdjson::ondemand::value value, std::vector<std::string>& strings) {
  // The type is found by peeking at the value without consuming it; the matching case then does
  // the actual parsing. Errors surface lazily, so each step checks its own and passes the first
  // one up through the recursion.
  simdjson::ondemand::json_type type;
  if (auto error = value.type().get(type)) return error;
  switch (type) {
    case simdjson::ondemand::json_type::object: {
      simdjson::ondemand::object object;
      if (auto error = value.get_object().get(object)) return error;
      // On-demand iteration only moves forward: the key is read first, then its value is walked to
      // the end before the next field.
      for (auto field : object) {
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return error;
        benchmark::DoNotOptimize(key);
        if (auto error = walk(field.value(), strings)) return error;
      }
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::array: {
      simdjson::ondemand::array array;
      if (auto error = value.get_array().get(array)) return error;
      for (auto element : array) {
        simdjson::ondemand::value inner;
        if (auto error = element.get(inner)) return error;
        if (auto error = walk(inner, strings)) return error;
      }
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::string: {
      std::string_view text;
      if (auto error = value.get_string().get(text)) return error;
      // The view points into the parser's own buffer, which the next document reuses, so the text
      // has to be copied to outlive it.
      strings.emplace_back(text);
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::number: {
      double number = 0;
      // Integers are read as double too: a width of 3840 arrives as 3840.0.
      if (auto error = value.get_double().get(number)) return error;
      benchmark::DoNotOptimize(number);
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::boolean: {
      bool flag = false;
      if (auto error = value.get_bool().get(flag)) return error;
      benchmark::DoNotOptimize(flag);
      return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::null:
      return value.is_null().error();
  }
  return simdjson::INCORRECT_TYPE;
}

void BM_SimdjsonWalkPrettyText(benchmark::State& state) {
  // simdjson may read past the end of its input and needs padding there. This padded copy is made
  // once, outside the timed loop.
  const simdjson::padded_string text(pretty_text());
  // Parser and vector live across iterations, so their grown storage is reused and not allocated
  // anew each time.
  simdjson::ondemand::parser parser;
  std::vector<std::string> strings;
  for (auto _ : state) {
    strings.clear();
    simdjson::ondemand::document document;
    simdjson::ondemand::value root;
    // The document must stay alive while root is walked, since values are parsed from it on
    // demand. Each later step runs only if the one before succeeded.
    auto error = parser.iterate(text).get(document);
    if (!error) error = document.get_value().get(root);
    if (!error) error = walk(root, strings);
    if (error) state.SkipWithError(simdjson::error_message(error));
    benchmark::DoNotOptimize(strings);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Counts the string values of the last pass, without object keys, as a sign that the walk
  // covered the document.
  state.counters["strings"] = static_cast<double>(strings.size());
}

// Same model as the pretty variant but without the indentation, so the difference in time shows
// what skipping whitespace costs.
void BM_ReadCompactText(benchmark::State& state) {
  const std::string& text = compact_text();
  for (auto _ : state) {
    auto config = Config::from_json_text(text);
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParseCompactText(benchmark::State& state) {
  const std::string& text = compact_text();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The size is taken from the text produced, so the byte rate refers to output and not to the size
// of the model.
void BM_WritePretty(benchmark::State& state) {
  const Config& config = large_config();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = lf::write_config_json(config);
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_NlohmannDumpPretty(benchmark::State& state) {
  // Parsed before the loop, so only the dump is timed. The rate uses the dump's own length, which
  // need not equal that of the codec's text.
  const nlohmann::json value = nlohmann::json::parse(pretty_text());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = value.dump(2);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WriteCompact(benchmark::State& state) {
  const Config& config = large_config();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A fresh string for each pass, so growing the buffer is part of the measured cost.
    std::string out;
    (void)Config::serialize(config, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_NlohmannDumpCompact(benchmark::State& state) {
  const nlohmann::json value = nlohmann::json::parse(compact_text());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = value.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The text writer on the calling thread alone (/parallel:0) and with the library written in runs
// on up to 8 threads (/parallel:1), compact (/pretty:0) and pretty (/pretty:1); wall time.
void BM_WriteInRuns(benchmark::State& state) {
  const Config& config = large_config();
  const auto layout = state.range(0) != 0 ? lf::json::Layout::Pretty : lf::json::Layout::Compact;
  // With the second argument 0 the limit is one thread; otherwise it is whatever
  // piece_thread_limit returns, and the counter below reports the number used.
  const std::size_t threads = state.range(1) != 0 ? lf::piece_thread_limit() : 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    lf::json::TextWriter writer(out, layout);
    // The thread limit has to be set before the write that is meant to use it.
    writer.set_piece_threads(threads);
    lf::json::write(writer, config);
    if (writer.error()) state.SkipWithError(writer.error()->c_str());
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["threads"] = static_cast<double>(threads);
}

// IPC arguments: the value reader over an already parsed document.
void BM_ReadValue(benchmark::State& state) {
  // Parsing to the JSON tree happens once up front, leaving only the step from tree to Config in
  // the loop.
  const nlohmann::json value = nlohmann::json::parse(compact_text());
  for (auto _ : state) {
    auto config = lf::json::from_value<Config>(value);
    benchmark::DoNotOptimize(config);
  }
}

// The opposite direction: builds a tree from the model without producing any text, hence no byte
// rate.
void BM_WriteValue(benchmark::State& state) {
  const Config& config = large_config();
  for (auto _ : state) {
    auto value = lf::json::to_value(config);
    benchmark::DoNotOptimize(value);
  }
}

BENCHMARK(BM_ReadPrettyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParsePrettyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonWalkPrettyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);
// Runs all four combinations of layout and threading. Wall time is needed because CPU time of the
// calling thread alone would leave out work done on other threads and make the parallel runs look
// too fast.
BENCHMARK(BM_WriteInRuns)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"pretty", "parallel"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
