#pragma once

#include "platform/opener.h"

namespace lf::platform::gtk {

// GIO's default handlers; the file manager through org.freedesktop.FileManager1.
class GtkOpener final : public Opener {
 public:
  Expected<void, std::string> open(const std::string& uri_or_path) override;
  Expected<void, std::string> reveal(const std::string& path) override;
};

}  // namespace lf::platform::gtk
