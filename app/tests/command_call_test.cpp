/*
 * Checks how a CommandCall turns a page's payload into typed arguments and sends back one answer.
 * A payload comes as a parsed tree, as JSON text or as raw bytes, and the helpers build a call for
 * the first two. Reads by key go through the tree and yield exact error texts. A faster read
 * straight from the text must either agree with the tree or give nothing, so that the caller can
 * parse the body and read by key instead. The last tests cover whole argument records and the rule
 * that only the first answer counts.
 */
#include "commands/command_call.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/config.h"
#include "model/settings.h"
#include "support/test_app.h"

namespace lf {
namespace {

using lf::testing::make_call;
using lf::testing::Replies;

CommandCall call_with(nlohmann::json payload, std::shared_ptr<Replies> replies = nullptr) {
  // A test that doesn't look at the answers can leave the sink out; one that does passes its own
  // and keeps a share of it.
  if (!replies) replies = std::make_shared<Replies>();
  platform::IpcCall ipc = make_call("engine_pause", std::move(payload), replies);
  return CommandCall(std::move(ipc));
}

TEST(CommandCall, RequiredArgumentsByKind) {
  // The inner braces build different JSON: {"a", "b"} is an array of two strings, while {{"light",
  // nullptr}} is an object with one key.
  const nlohmann::json payload = {
      {"paused", true},     {"text", "你好"},
      {"minutes", 15},      {"negative", -1},
      {"fraction", 1080.0}, {"huge", 4294967296ull},
      {"theme", "eyecare"}, {"objectTheme", {{"light", nullptr}}},
      {"tags", {"a", "b"}}, {"mixedTags", {"a", 1}},
      {"nothing", nullptr},
  };
  CommandCall call = call_with(payload);

  EXPECT_EQ(*call.arg<bool>("paused"), true);
  EXPECT_EQ(*call.arg<std::string>("text"), "你好");
  EXPECT_EQ(*call.arg<std::uint32_t>("minutes"), 15u);
  EXPECT_EQ(*call.arg<UiTheme>("theme"), UiTheme::Eyecare);
  // An enum may also be spelled as an object whose single key names the variant and whose value is
  // null.
  EXPECT_EQ(*call.arg<UiTheme>("objectTheme"), UiTheme::Light);
  EXPECT_EQ(*call.arg<std::vector<std::string>>("tags"), (std::vector<std::string>{"a", "b"}));

  EXPECT_EQ(call.arg<bool>("absent").error(), "command engine_pause missing required key absent");
  EXPECT_EQ(call.arg<bool>("text").error(),
            "invalid args `text` for command `engine_pause`: invalid type: string \"你好\", "
            "expected a boolean");
  EXPECT_EQ(call.arg<std::string>("nothing").error(),
            "invalid args `nothing` for command `engine_pause`: invalid type: null, expected a "
            "string");
  // Each of these is a JSON number that u32 can't take: -1 is below zero, 1080.0 is a float even
  // though its value is whole, and 4294967296 is 2^32, one above the largest u32. The reasons are
  // worded differently, so only the shared start is compared.
  for (const char* key : {"negative", "fraction", "huge"}) {
    auto read = call.arg<std::uint32_t>(key);
    ASSERT_FALSE(read) << key;
    EXPECT_TRUE(read.error().starts_with("invalid args `" + std::string(key) +
                                         "` for command `engine_pause`: invalid "))
        << read.error();
  }
  EXPECT_FALSE(call.arg<std::vector<std::string>>("mixedTags"));
}

TEST(CommandCall, OptionalArgumentsAreNoneWhenMissingOrNull) {
  CommandCall call = call_with({{"minutes", 30}, {"nothing", nullptr}, {"wrong", "x"}});
  EXPECT_EQ(*call.optional_arg<std::uint32_t>("minutes"), std::optional<std::uint32_t>(30));
  EXPECT_EQ(*call.optional_arg<std::uint32_t>("absent"), std::nullopt);
  EXPECT_EQ(*call.optional_arg<std::uint32_t>("nothing"), std::nullopt);
  // None stands only for a missing key or null. A value of the wrong type is still an error, so a
  // typing mistake by the page isn't taken for an omitted argument.
  auto wrong = call.optional_arg<std::uint32_t>("wrong");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(),
            "invalid args `wrong` for command `engine_pause`: invalid type: string \"x\", expected "
            "u32");
}

TEST(CommandCall, ABytesPayloadFailsRequiredAndOptionalReads) {
  auto replies = std::make_shared<Replies>();
  platform::IpcCall ipc = make_call("engine_pause", nullptr, replies);
  // Replaces the tree that make_call set. Raw bytes have no keys, so even the optional read
  // reports an error rather than none.
  ipc.payload = platform::RawPayload{"raw"};
  CommandCall call(std::move(ipc));
  const std::string text =
      "command engine_pause expected a value for key paused but the IPC call used a bytes payload";
  EXPECT_EQ(call.arg<bool>("paused").error(), text);
  EXPECT_EQ(call.optional_arg<bool>("paused").error(), text);
}

// Carries the body unparsed. Until parse_body has run, text_arg is the read that works on it.
CommandCall text_call(std::string body) {
  platform::IpcCall ipc = make_call("save_config", nullptr, std::make_shared<Replies>());
  ipc.payload = platform::JsonText{std::move(body)};
  return CommandCall(std::move(ipc));
}

std::string compact_text(const Config& config) {
  std::string text;
  EXPECT_TRUE(Config::serialize(config, text));
  return text;
}

// The text read gives the Config the tree read gives, to the byte of its text.
TEST(CommandCall, AConfigReadFromTheBodyTextIsTheOneReadFromItsTree) {
  // Binary mode keeps the bytes as stored, which the last comparison in this test depends on.
  std::ifstream in(std::string(LF_TEST_DATA_DIR) + "/config_full_compact.json", std::ios::binary);
  const std::string config_text{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(config_text.empty());
  // An unknown key with nested values comes first, so the text read has to skip a whole subtree
  // before it reaches the config.
  const std::string body = R"({"unknown":[1,{"a":null}],"config":)" + config_text + "}";

  const auto from_text = text_call(body).text_arg<Config>("config");
  ASSERT_TRUE(from_text);
  const auto from_tree = call_with(nlohmann::json::parse(body)).arg<Config>("config");
  ASSERT_TRUE(from_tree);
  EXPECT_EQ(*from_text, *from_tree);
  EXPECT_EQ(compact_text(*from_text), compact_text(*from_tree));
  // The data file is itself in compact form, so serializing the Config must give back exactly the
  // same bytes.
  EXPECT_EQ(compact_text(*from_text), config_text);
}

TEST(CommandCall, NumbersFromTheBodyTextAreTheTreesNumbers) {
  // -0 is an integer to the tree; a float midway between two floats rounds through double.
  for (const char* volume : {"-0", "0.5", "1", "0.100000001490116119384765625", "1e-3"}) {
    // Only volume is present, so a difference between the two serialized texts can come only from
    // how that number was read.
    const std::string body = std::string(R"({"config":{"settings":{"volume":)") + volume + "}}}";
    const auto from_text = text_call(body).text_arg<Config>("config");
    const auto from_tree = call_with(nlohmann::json::parse(body)).arg<Config>("config");
    ASSERT_TRUE(from_tree) << volume;
    ASSERT_TRUE(from_text) << volume;
    EXPECT_EQ(compact_text(*from_text), compact_text(*from_tree)) << volume;
  }
}

// Whatever the text read would not give as the tree does is left to the tree's read.
TEST(CommandCall, ABodyTextTheTreeReadsOtherwiseGivesNoTextArgument) {
  // The cases differ in kind: text that isn't JSON, a missing, null or repeated key, a value of
  // the wrong type, and 1e400, which is beyond the range of a double. The overflow counts even
  // under an unknown key that the Config would ignore, because the tree's parser rejects the whole
  // body for it.
  for (const std::string body : {
           "",
           "not json",
           "[]",
           R"({"config":null})",
           R"({"other":{}})",
           R"({"config":{},"config":{}})",
           R"({"config":{"version":"3"}})",
           R"({"config":{},"x":1e400})",
           R"({"config":{"future":1e400}})",
           R"({"config":{}} trailing)",
           R"({"config":{"settings":{"volume":1e400}}})",
       }) {
    EXPECT_FALSE(text_call(body).text_arg<Config>("config")) << body;
  }
  // A call that holds a tree has no text to read from, so it gives nothing either, even though
  // reading by key would work.
  EXPECT_FALSE(call_with(nlohmann::json::object()).text_arg<Config>("config"));
}

TEST(CommandCall, ABodyTextIsReadByKeyOnceParsed) {
  CommandCall call = text_call(R"({"config":{"version":"3"}})");
  // Parsing swaps the text for a tree, after which reading by key can name the bad value,
  // something the empty result of text_arg can't do.
  ASSERT_TRUE(call.parse_body());
  EXPECT_TRUE(call.arg<Config>("config").error().starts_with(
      "invalid args `config` for command `save_config`: invalid type: string \"3\""));
  EXPECT_FALSE(text_call("{").parse_body());
}

// The order in fields is the order of reading, and so decides which error is reported first. The
// member's type decides the rest: an optional accepts a missing key or null, the others are
// required.
struct PauseArgs {
  bool paused = false;
  std::optional<std::uint32_t> minutes;
  std::vector<std::string> tags;

  template <class V>
  static void fields(V& v) {
    v.field("paused", &PauseArgs::paused);
    v.field("minutes", &PauseArgs::minutes);
    v.field("tags", &PauseArgs::tags);
  }
};

TEST(CommandCall, ARecordOfArgumentsIsReadInItsFieldOrder) {
  struct Case {
    nlohmann::json payload;
    std::optional<std::uint32_t> minutes;
    std::string error;  // empty: the read succeeds with paused true and tags ["a"]
  };
  // The fourth payload has three faults: no paused, a text for minutes and a number for tags. Only
  // the missing paused is reported, because reading stops at the first failure. In the sixth,
  // minutes is fine and reading gets as far as tags. The array in the last one has no keys, so its
  // values aren't matched to fields by position.
  const std::vector<Case> cases = {
      {{{"paused", true}, {"minutes", 5}, {"tags", {"a"}}}, 5, ""},
      {{{"paused", true}, {"tags", {"a"}}}, std::nullopt, ""},
      {{{"paused", true}, {"minutes", nullptr}, {"tags", {"a"}}}, std::nullopt, ""},
      {{{"minutes", "x"}, {"tags", 1}},
       std::nullopt,
       "command engine_pause missing required key paused"},
      {{{"paused", true}, {"minutes", "x"}},
       std::nullopt,
       "invalid args `minutes` for command `engine_pause`: invalid type: string \"x\", expected "
       "u32"},
      {{{"paused", true}, {"minutes", 1}},
       std::nullopt,
       "command engine_pause missing required key tags"},
      {{{"paused", true}, {"tags", nullptr}},
       std::nullopt,
       "invalid args `tags` for command `engine_pause`: invalid type: null, expected a sequence"},
      {nlohmann::json::array({true, 5, {"a"}}), std::nullopt,
       "command engine_pause missing required key paused"},
  };
  for (const Case& c : cases) {
    CommandCall call = call_with(c.payload);
    const auto args = call.args<PauseArgs>();
    if (!c.error.empty()) {
      ASSERT_FALSE(args) << c.payload.dump();
      EXPECT_EQ(args.error(), c.error);
      continue;
    }
    ASSERT_TRUE(args) << c.payload.dump() << ": " << args.error();
    EXPECT_TRUE(args->paused);
    EXPECT_EQ(args->minutes, c.minutes);
    EXPECT_EQ(args->tags, (std::vector<std::string>{"a"}));
  }

  auto replies = std::make_shared<Replies>();
  platform::IpcCall ipc = make_call("engine_pause", nullptr, replies);
  ipc.payload = platform::RawPayload{"raw"};
  // The error names paused because it is the first field read.
  EXPECT_EQ(CommandCall(std::move(ipc)).args<PauseArgs>().error(),
            "command engine_pause expected a value for key paused but the IPC call used a bytes "
            "payload");
}

TEST(CommandCall, OnlyTheFirstAnswerReachesThePage) {
  auto replies = std::make_shared<Replies>();
  // The sink is shared with the call, so the answers can be inspected from outside.
  CommandCall call = call_with(nlohmann::json::object(), replies);
  EXPECT_FALSE(call.answered());
  call.resolve("1");
  // Late answers are dropped without an error, whether they resolve or reject.
  call.reject("late");
  call.resolve("2");
  EXPECT_TRUE(call.answered());
  const auto all = replies->all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_EQ(all[0].json_text, "1");
}

}  // namespace
}  // namespace lf
