/*
 * Moves the folders in and opens the store on them; folders must stay declared before store, whose
 * initialiser reads the member.
 */
#include "commands/command_environment.h"

#include <utility>

namespace lf {

CommandEnvironment::CommandEnvironment(FolderEnvironment folder_env,
                                       std::function<bool()> autostart, AsyncRuntime* runtime)
    : folders(std::move(folder_env)),
      store(app_data_dir(folders)),
      autostart_installed(std::move(autostart)),
      async(runtime) {}

}  // namespace lf
