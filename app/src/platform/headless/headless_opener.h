#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace lf::platform {

// Records what it was asked to open or reveal; fails with a set text when told to.
class HeadlessOpener final : public Opener {
 public:
  Expected<void, std::string> open(const std::string& uri_or_path) override;
  Expected<void, std::string> reveal(const std::string& path) override;

  // Every later call fails with this text (none: succeeds again).
  void fail_with(std::optional<std::string> error);
  std::vector<std::string> opened() const;
  std::vector<std::string> revealed() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> error_;
  std::vector<std::string> opened_;
  std::vector<std::string> revealed_;
};

}  // namespace lf::platform
