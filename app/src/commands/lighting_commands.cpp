#include "commands/lighting_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "lighting/led_sync.h"
#include "model/settings.h"

namespace lf {

void test_led_sync_command(const CommandContext& ctx, CommandCall& call) {
  auto config = call.arg<LedSyncConfig>("config");
  if (!config) return call.reject(std::move(config).error());
  auto hex_color = call.optional_arg<std::string>("hexColor");
  if (!hex_color) return call.reject(std::move(hex_color).error());
  const ConfigStore& store = ctx.env.store;
  auto sentence =
      test_led_sync_blocking(*config, *hex_color, [&store] { return store.load_config(); });
  if (!sentence) return call.reject(std::move(sentence).error());
  reply_record(call, *sentence);
}

}  // namespace lf
