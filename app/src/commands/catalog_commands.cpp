/*
 * Fetches the online catalogue, optionally for one category, and passes usage events on to the
 * telemetry service. A catalogue error rejects the call, whereas an event is answered with null
 * once its argument has been read.
 */
#include "commands/catalog_commands.h"

#include <string>
#include <utility>

#include "commands/command_reply.h"
#include "ipc/async_runtime.h"
#include "services/catalog_service.h"

namespace lf {

void fetch_online_catalog_command(const CommandContext& ctx, CommandCall& call) {
  auto category = call.optional_arg<std::string>("category");
  if (!category) return call.reject(std::move(category).error());
  // env.account must be set before this command runs, as it is dereferenced here.
  reply_json(call, fetch_online_catalog_blocking(*ctx.env.account, *category));
}

void send_optin_telemetry_command(const CommandContext& ctx, CommandCall& call) {
  send_usage_event(ctx, call, send_optin_telemetry_blocking);
}

void send_usage_event(const CommandContext& ctx, CommandCall& call, const UsageEventWork& work) {
  auto event = call.arg<std::string>("event");
  // An unreadable event argument still rejects the call.
  if (!event) return call.reject(std::move(event).error());
  // A work that throws is reported by the runtime; the page still hears null.
  (void)ctx.env.async->run_work([&] { work(*event); });
  reply_null(call);
}

}  // namespace lf
