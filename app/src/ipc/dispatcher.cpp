/*
 * Takes a call from its name to its answer. invoke_handler finds the entry, and run_command takes
 * the call over, parses its arguments unless the body does so itself, and runs the body at once or
 * as a task of the async runtime.
 */
#include "ipc/dispatcher.h"

#include <cassert>
#include <memory>
#include <string>

#include "ipc/async_runtime.h"

namespace lf {

namespace {

std::string fill_join_text(std::string_view join_text, const std::string& description) {
  std::string text(join_text);
  if (const auto slot = text.find("{}"); slot != std::string::npos) {
    text.replace(slot, 2, description);
  }
  return text;
}

void spawn_command(const AppHandle& app, const CommandEntry& entry, CommandCall call) {
  assert(app.commands->async != nullptr);
  AsyncRuntime& runtime = *app.commands->async;
  // std::function needs a copyable callable, so the task shares the call through a pointer.
  auto task_call = std::make_shared<CommandCall>(std::move(call));
  runtime.spawn([app, entry, &runtime, task_call] {
    const CommandContext ctx{app, *app.commands};
    auto finished = runtime.run_work([&] { entry.body(ctx, *task_call); });
    // The body may have answered before it threw; the test prevents a second answer.
    if (!finished && !task_call->answered()) {
      task_call->reject(fill_join_text(entry.join_text.value_or(""), finished.error().description));
    }
  });
}

}  // namespace

bool invoke_handler(const AppHandle& app, platform::IpcCall& call) {
  const CommandEntry* entry = find_command(call.command);
  // Decided before the call is moved from, so the caller can still answer it.
  if (entry == nullptr || entry->body == nullptr) return false;
  run_command(app, *entry, call);
  return true;
}

void run_command(const AppHandle& app, const CommandEntry& entry, platform::IpcCall& call) {
  assert(app.commands != nullptr && entry.body != nullptr);
  CommandCall command(std::move(call));
  if (!entry.reads_body_text && !command.parse_body()) {
    return command.reject(std::string(platform::kNotJsonText));
  }
  if (entry.mode == CommandMode::Asynchronous) {
    spawn_command(app, entry, std::move(command));
    return;
  }
  entry.body(CommandContext{app, *app.commands}, command);
  assert(command.answered());
}

}  // namespace lf
