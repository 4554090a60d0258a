// Imports arbitrary bytes as a package file. Every run works in a fresh temporary folder that is
// removed afterwards, and checks that nothing was unpacked outside the library folders.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/package_reader.h"

namespace {

namespace fs = std::filesystem;

class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "lf-pkg-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Small limits keep every run short; the checks are the same.
constexpr lf::PackageLimits kLimits{
    .max_entries = 64, .max_entry_bytes = 1 << 20, .max_total_bytes = 4 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RunFolder run;
  const fs::path lfp = run.path() / "input.lfp";
  {
    std::ofstream out(lfp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const fs::path library = run.path() / "library";
  const auto item = lf::import_package(lfp, library / "packages", library / "thumbs", kLimits);

  // Nothing may lie outside the new package folder and its thumbnail, and a refused package
  // leaves no package folder.
  const std::string id = item ? item->id : std::string();
  for (const auto& entry : fs::recursive_directory_iterator(run.path())) {
    const std::string rel = fs::relative(entry.path(), run.path()).string();
    const bool allowed =
        rel == "input.lfp" || rel == "library" || rel == "library/packages" ||
        (item &&
         (rel == "library/thumbs" || rel == "library/thumbs/" + id + ".png" ||
          rel == "library/packages/" + id || rel.starts_with("library/packages/" + id + "/")));
    if (!allowed) {
      std::fprintf(stderr, "unexpected file after import: %s\n", rel.c_str());
      std::abort();
    }
  }
  return 0;
}
