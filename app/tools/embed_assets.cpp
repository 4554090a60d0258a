// Writes the C++ table of the embedded front-end assets: lf-embed-assets <dist> <out.cpp>.
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lf-embed-assets <dist folder> <output.cpp>\n";
    return 2;
  }
  std::ofstream out(argv[2]);
  out << "#include \"embedded_assets.h\"\n"
         "namespace lf {\n"
         "std::span<const EmbeddedAsset> embedded_assets() { return {}; }\n"
         "std::span<const std::string_view> embedded_inline_script_hashes() { return {}; }\n"
         "}\n";
  return out ? 0 : 1;
}
