/*
 * Switches the autostart entry through set_autostart, giving it the entry's path and a callback
 * that stores the flag; an error it returns rejects the call.
 */
#include "commands/autostart_command.h"

#include "commands/command_reply.h"
#include "desktop/autostart.h"

namespace lf {

void set_autostart_command(const CommandContext& ctx, CommandCall& call) {
  auto enabled = call.arg<bool>("enabled");
  if (!enabled) return call.reject(enabled.error());
  const ConfigStore& store = ctx.env.store;
  // The callback holds a reference to the store, so the options must not outlive the environment.
  AutostartOptions options{.entry_path = ctx.env.autostart_entry,
                           .record_setting = [&store](bool on) -> Expected<void, std::string> {
                             auto updated = store.update_config(
                                 [on](Config& config) { config.settings.autostart = on; });
                             if (!updated) return unexpected(updated.error().to_string());
                             return {};
                           }};
  if (auto done = set_autostart(*enabled, options); !done) return call.reject(done.error());
  reply_null(call);
}

}  // namespace lf
