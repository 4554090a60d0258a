// Writes the C++ table of the embedded front-end assets: lf-embed-assets <dist> <out.cpp>.
#include <exception>
#include <iostream>

#include "asset_embedder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lf-embed-assets <dist folder> <output.cpp>\n";
    return 2;
  }
  try {
    if (auto written = lf::embed::write_asset_table(argv[1], argv[2]); !written) {
      std::cerr << "lf-embed-assets: " << written.error() << "\n";
      return 1;
    }
  } catch (const std::exception& failure) {
    std::cerr << "lf-embed-assets: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
