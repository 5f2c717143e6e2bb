// tarvik_fuzz_archive_seeds DIR: writes the starting corpus of the archive fuzzer into DIR:
// a few generated maps with a readme and a folder, as a stored and a deflated zip, a 7z, a
// tar and a tar.gz, and a zip with a link, an unsafe name and an encrypted member.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "samples/archive_builder.h"
#include "seed_maps.h"

namespace {

using tarvik::samples::ArchiveEntry;
using tarvik::samples::ArchiveFormat;
using tarvik::samples::BuildArchive;

bool Write(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "tarvik_fuzz_archive_seeds: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvik_fuzz_archive_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir);

  // The smallest maps keep the seeds small, and the fuzzer quick.
  std::vector<tarvik::fuzz::SeedMap> seeds = tarvik::fuzz::BranchSeedMaps();
  std::sort(seeds.begin(), seeds.end(), [](const auto& a, const auto& b) { return a.bytes.size() < b.bytes.size(); });
  using tarvik::samples::FileEntry;
  std::vector<ArchiveEntry> entries = {tarvik::samples::FolderEntry("maps/"),
                                       FileEntry("maps/readme.txt", std::vector<std::byte>(40, std::byte{'r'}))};
  for (std::size_t i = 0; i < seeds.size() && i < 3; ++i) entries.push_back(FileEntry("maps/" + seeds[i].name, seeds[i].bytes));

  std::vector<ArchiveEntry> unusual = {entries[2]};
  unusual.push_back(tarvik::samples::LinkEntry("link.pud", "maps/x.pud"));
  unusual.push_back(FileEntry("../up.pud", entries[2].bytes));

  bool written = true;
  written &= Write(dir / "stored.zip", BuildArchive(ArchiveFormat::ZipStored, entries));
  written &= Write(dir / "deflated.zip", BuildArchive(ArchiveFormat::ZipDeflated, entries));
  written &= Write(dir / "maps.7z", BuildArchive(ArchiveFormat::SevenZip, entries));
  written &= Write(dir / "maps.tar", BuildArchive(ArchiveFormat::Tar, entries));
  written &= Write(dir / "maps.tar.gz", BuildArchive(ArchiveFormat::TarGz, entries));
  written &= Write(dir / "unusual.zip", BuildArchive(ArchiveFormat::ZipDeflated, unusual));
  written &= Write(dir / "encrypted.zip", BuildArchive(ArchiveFormat::ZipDeflated, {entries[2]}, "password"));
  return written ? 0 : 1;
}
