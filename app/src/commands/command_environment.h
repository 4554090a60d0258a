#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app_handle.h"
#include "net/lan_push_slot.h"
#include "store/config_store.h"
#include "store/folders.h"
#include "system/cpu_load_meter.h"

namespace lf {

class AsyncRuntime;
class OnlineAccount;

// What the command bodies work on besides the platform: the folders, the configuration store of
// the data folder those folders give, and the services of other modules, injected. Built once
// at start-up and shared read-only by every command thread.
struct CommandEnvironment {
  FolderEnvironment folders;
  ConfigStore store;
  std::function<bool()> autostart_installed;             // none: get_config keeps the stored flag
  std::optional<std::filesystem::path> autostart_entry;  // none: no home folder is known
  AsyncRuntime* async = nullptr;                         // runs the asynchronous commands
  // The share server that runs, if any; copies of the environment share it, and it stops when
  // the last of them goes.
  std::shared_ptr<LanPushSlot> lan_push = std::make_shared<LanPushSlot>();
  // The processor load between two system_stats calls; shared by the copies too.
  std::shared_ptr<CpuLoadMeter> cpu_load = std::make_shared<CpuLoadMeter>();

  // The signed-in account of the maker's service; set by whoever owns the keyring.
  std::shared_ptr<OnlineAccount> account;
  // The store is that of app_data_dir(folders).
  CommandEnvironment(FolderEnvironment folders, std::function<bool()> autostart_installed,
                     AsyncRuntime* async);
};

// What a command body is handed besides its call.
struct CommandContext {
  const AppHandle& app;
  const CommandEnvironment& env;
};

}  // namespace lf
