#pragma once

#include <optional>
#include <string>

#include "platform/opener.h"

namespace lf::platform::gtk {

// GIO's default handlers; the file manager through org.freedesktop.FileManager1.
// When no file manager shows the item, reveal opens the folder that holds it, and only a
// folder: a path inside a regular file must never hand that file to its default application.
class GtkOpener final : public Opener {
 public:
  Expected<void, std::string> open(const std::string& uri_or_path) override;
  Expected<void, std::string> reveal(const std::string& path) override;
};

// The folder holding `path` (links followed), or none when that is not an existing folder.
std::optional<std::string> containing_folder(const std::string& path);

}  // namespace lf::platform::gtk
