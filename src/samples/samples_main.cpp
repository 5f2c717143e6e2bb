// tarvik-samples DIR: writes a folder of sample maps, a saved game, a damaged map and a
// file that is no map, to try Tarvik on without any game files.
#include <cstdio>
#include <exception>
#include <string>

#include "samples/sample_folder.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik-samples DIR\n");
    return 2;
  }
  try {
    for (const std::string& name : tarvik::samples::WriteSampleFolder(argv[1]))
      std::printf("%s/%s\n", argv[1], name.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarvik-samples: %s\n", error.what());
    return 1;
  }
  return 0;
}
