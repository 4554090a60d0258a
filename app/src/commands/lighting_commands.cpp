/*
 * Decodes the call's arguments, runs the blocking lighting test and turns its outcome into exactly
 * one reply: the sentence, or the error text.
 */
#include "commands/lighting_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "lighting/led_sync.h"
#include "model/settings.h"

namespace lf {

namespace {

struct LedSyncTestArgs {
  LedSyncConfig config;
  std::optional<std::string> hexColor;

  template <class V>
  static void fields(V& v) {
    v.field("config", &LedSyncTestArgs::config);
    v.field("hexColor", &LedSyncTestArgs::hexColor);
  }
};

}  // namespace

void test_led_sync_command(const CommandContext& ctx, CommandCall& call) {
  auto args = call.args<LedSyncTestArgs>();
  if (!args) return call.reject(std::move(args).error());
  const ConfigStore& store = ctx.env.store;
  // The stored configuration goes in as a callback, so it is read when the test calls for it and
  // not before; the store is captured by reference.
  auto sentence = test_led_sync_blocking(args->config, args->hexColor,
                                         [&store] { return store.load_config(); });
  if (!sentence) return call.reject(std::move(sentence).error());
  reply_record(call, *sentence);
}

}  // namespace lf
