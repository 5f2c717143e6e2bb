// --version of every program, in the form of GNU programs: name, package and version on
// the first line, on standard output, status 0, whatever else the command line holds
// and even without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "run_program.h"

namespace tarvik {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

struct Program {
  const char* name;
  const char* path;
};

class VersionTest : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(variable);
  }
};

TEST_P(VersionTest, NamesProgramPackageAndVersionAndTheLicence) {
  const auto run = test::RunProgram(GetParam().path, {"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, StartsWith(std::string(GetParam().name) + " (Tarvik) " TARVIK_EXPECTED_VERSION "\n"));
  EXPECT_THAT(run.out, HasSubstr("License MIT"));
}

TEST_P(VersionTest, HelpGoesToStandardOutputWithStatusZero) {
  const auto run = test::RunProgram(GetParam().path, {"--help"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_THAT(run.out, HasSubstr(std::string("Usage: ") + GetParam().name));
  EXPECT_THAT(run.out, HasSubstr("--version"));
}

// The three programs take --help and --version one way: anywhere before "--", whatever else
// the command line holds; after "--" it is a file's name.
TEST_P(VersionTest, InformationOptionsAnswerAnywhereBeforeTheEndOfOptions) {
  const auto help = test::RunProgram(GetParam().path, {"no-such-map.pud", "--help", "out.png"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_THAT(help.out, HasSubstr(std::string("Usage: ") + GetParam().name));
  const auto version = test::RunProgram(GetParam().path, {"-h-is-no-option", "--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_THAT(version.out, StartsWith(std::string(GetParam().name) + " (Tarvik) "));
  const auto fileNamed = test::RunProgram(GetParam().path, {"--", "--version"});
  EXPECT_NE(fileNamed.exitStatus, 0);
  EXPECT_THAT(fileNamed.out, Not(HasSubstr("(Tarvik)")));
}

const Program kPrograms[] = {
#ifdef TARVIK_WINDOW_PROGRAM
    {"tarvik", TARVIK_WINDOW_PROGRAM},
#endif
    {"tarvik-info", TARVIK_INFO_PROGRAM},
    {"tarvik-thumbnailer", TARVIK_THUMBNAILER_PROGRAM},
};

INSTANTIATE_TEST_SUITE_P(Programs, VersionTest, testing::ValuesIn(kPrograms),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tarvik
