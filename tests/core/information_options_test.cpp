/*
 * Runs FindInformationRequest over short command lines and compares the request it finds: the
 * first help or version option given as a whole word before "--", or None.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/information_options.h"

namespace tarvik {
namespace {

struct RequestCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's name
  InformationRequest request;
};

class FindInformationRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(FindInformationRequestTest, FindsTheFirstBeforeTheEndOfOptions) {
  // The program's name takes index 0 as in main, so the arguments of a case start at index 1.
  std::vector<const char*> argv{"program"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  EXPECT_EQ(FindInformationRequest(static_cast<int>(argv.size()), argv.data()), GetParam().request);
}

using R = InformationRequest;
// Each case's name becomes the end of its test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInformationRequestTest,
    testing::Values(RequestCase{"Nothing", {}, R::None},
                    RequestCase{"FilesOnly", {"a.pud", "-r"}, R::None},
                    RequestCase{"ShortHelp", {"-h"}, R::Help},
                    RequestCase{"HelpAmongOthers", {"--json", "a.pud", "--help"}, R::Help},
                    RequestCase{"FirstOfTheTwoWins", {"--version", "--help"}, R::Version},
                    RequestCase{"AfterTheEndOfOptionsItIsAFile", {"--", "--help"}, R::None},
                    RequestCase{"OnlyWholeWords", {"--helpful", "--version=1", "-hr"}, R::None}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarvik
