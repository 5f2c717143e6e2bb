// libFuzzer target: arbitrary bytes as a gallery's manifest, the one file of its folder
// that --gallery reads back. The folder is the user's, and anyone who can write into it
// can write the manifest.
//
// Besides crashes and sanitizer reports it stops where a manifest that was taken gives a
// file name outside the gallery's maps folder (the names a run removes), or where the
// text written for what was read does not read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/gallery_manifest.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tarvik_manifest_fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvik::cli;
  const auto maps = ParseManifest(std::string(reinterpret_cast<const char*>(data), size));
  if (!maps) return 0;
  for (const GalleryMap& map : *maps)
    for (const std::string& name : FilesOfMap(map))
      if (!name.starts_with("maps/") || name.size() == 5 || name[5] == '.' ||
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-", 5) != std::string::npos)
        Fail("a map's file outside the maps folder: " + name);
  const std::string text = ManifestText(*maps);
  const auto again = ParseManifest(text);
  if (!again) Fail("the text written does not read back");
  if (ManifestText(*again) != text) Fail("the text written reads back as another");
  return 0;
}
