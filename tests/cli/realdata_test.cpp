// tarvik-info on the maps players made, compared with the expected outputs beside them:
// the trace byte for byte, the pictures pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <set>

#include "run_program.h"
#include "support/test_files.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

/// What the shell makes of `war2tools/* wargus/*` in the C locale.
std::vector<std::string> RealDataArguments(const fs::path& realdata) {
  std::vector<std::string> arguments;
  for (const char* folder : {"war2tools", "wargus"}) {
    // Names are gathered and sorted per folder, so that everything in war2tools comes before
    // anything in wargus.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(realdata / folder))
      names.push_back(entry.path().filename().native());
    // The directory iterator gives names in no fixed order, but the trace is compared byte for
    // byte and so needs its files in the same order on each run. Strings sort by byte value, as in
    // the C locale.
    std::sort(names.begin(), names.end());
    // The paths are relative to the realdata folder, which the tests pass as the working
    // directory.
    for (const auto& name : names) arguments.push_back(std::string(folder) + "/" + name);
  }
  return arguments;
}

std::string FileText(const fs::path& path) {
  const auto bytes = test::ReadFileBytes(path);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A set makes the comparison independent of directory order, and shows both missing and surplus
// pictures.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// Bit depth 8 and colour type 2 (RGB) in the header chunk, which follows the signature.
bool IsEightBitRgbPng(const fs::path& path) {
  const auto bytes = test::ReadFileBytes(path);
  // The signature takes 8 bytes, then length, chunk type, width and height 4 each: 8 + 16 = 24,
  // the index of the bit depth. The size check keeps index 25 in range.
  return bytes.size() > 25 && bytes[24] == std::byte{8} && bytes[25] == std::byte{2};
}

TEST(RealData, TraceMatchesTheExpectedTraceByteForByte) {
  TARVIK_REQUIRE_REALDATA(realdata);
  std::vector<std::string> arguments = {"--trace"};
  const auto files = RealDataArguments(realdata);
  arguments.insert(arguments.end(), files.begin(), files.end());

  const auto run = test::RunProgram(TARVIK_INFO_PROGRAM, arguments, realdata);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string expected = FileText(realdata / "expected" / "realdata.trace");
  // Comparing sizes first, then a plain boolean, keeps a failure from printing both whole traces.
  ASSERT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected) << "the trace differs from expected/realdata.trace";
}

TEST(RealData, PicturesMatchTheExpectedPicturesPixelForPixel) {
  TARVIK_REQUIRE_REALDATA(realdata);
  test::TempDir pictures;
  std::vector<std::string> arguments = {"--png", pictures.Path().string()};
  const auto files = RealDataArguments(realdata);
  arguments.insert(arguments.end(), files.begin(), files.end());

  const auto run = test::RunProgram(TARVIK_INFO_PROGRAM, arguments, realdata);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const fs::path expectedFolder = realdata / "expected" / "pictures";
  // Stops here on a difference, since the loop below opens each name in both folders.
  ASSERT_EQ(NamesIn(pictures.Path()), NamesIn(expectedFolder));
  for (const std::string& name : NamesIn(expectedFolder)) {
    const QImage expected = QImage(QString::fromStdString((expectedFolder / name).string()));
    const QImage written = QImage(QString::fromStdString((pictures.Path() / name).string()));
    // Two pictures that failed to load would compare equal, so both are checked first.
    ASSERT_FALSE(expected.isNull()) << name;
    ASSERT_FALSE(written.isNull()) << name;
    EXPECT_TRUE(IsEightBitRgbPng(pictures.Path() / name)) << name;
    EXPECT_EQ(written.size(), expected.size()) << name;
    // Both are brought to one pixel format, so that only the colours decide.
    EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB888) ==
                expected.convertToFormat(QImage::Format_RGB888))
        << name << " differs from the expected picture";
  }
}

}  // namespace
}  // namespace tarvik
