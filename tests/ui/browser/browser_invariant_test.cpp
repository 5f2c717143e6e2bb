// The browser under free use: after any input the window shows no file or the reading of
// exactly one, and every command acts on the file shown. Sequences that once broke this
// are kept as cases; seeded random sequences look for new ones.
//   TARVIK_BROWSER_SEQUENCES  how many random sequences (default 200)
//   TARVIK_BROWSER_FIRST_SEED the seed of the first one (default 1)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "browser_invariant.h"

namespace tarvik::test {
namespace {

// Checks the browser through a single oracle, FirstIncoherence, which plays a list of steps and
// returns an empty text when the rule held throughout. Kept sequences reach it as gtest
// parameters, one test for each KeptCase in the table. The random test draws sequences from
// consecutive seeds and, at the first breach, shortens the steps and prints them through Describe
// as C++, ready to become a new KeptCase. Runs share no browser state, since each starts from a
// fresh browser and sandbox.
struct KeptCase {
  // Becomes the last part of the gtest test name, so it must be non-empty, unique in the table and
  // made of plain letters and digits. The pointer is not owned; string literals satisfy that.
  const char* name;
  // Played in order, so a row means the list as the earlier steps left it: after ChooseFolder(1),
  // row 0 is a row of "sub".
  std::vector<Step> steps;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of KeptCase.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const KeptCase& kept, std::ostream* out) { *out << kept.name; }

class KeptSequenceTest : public ::testing::TestWithParam<KeptCase> {};

// The streamed Describe is evaluated only when the comparison fails, while the left side of a
// failure shows the text of the first breach.
TEST_P(KeptSequenceTest, StaysCoherent) {
  EXPECT_EQ(FirstIncoherence(GetParam().steps), "") << Describe(GetParam().steps);
}

// Press takes the modifiers after the button, so a Ctrl click must spell out Qt::LeftButton first;
// Key takes them as its second argument.
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// Rows of the sandbox's list under the first filter: alpha.pud, beta.pud, broken.pud,
// foreign.pud, game.sav, lost.sav.
INSTANTIATE_TEST_SUITE_P(
    Regressions, KeptSequenceTest,
    ::testing::Values(
        KeptCase{"CtrlClickOnTheChosenFile", {Press(Control::List, 0), Press(Control::List, 0, Qt::LeftButton, kCtrl),
                                              Press(Control::More)}},
        KeptCase{"CtrlSpaceOnTheChosenFile", {Press(Control::List, 1), Key(Qt::Key_Space, kCtrl), Key(Qt::Key_Delete)}},
        KeptCase{"MiddleClickOnAnotherFile", {Press(Control::List, 0), Press(Control::List, 2, Qt::MiddleButton),
                                              Key(Qt::Key_Delete), CloseSecondary()}},
        KeptCase{"ClickBelowTheLastRow", {Press(Control::List, 1), Press(Control::List, -1), Key(Qt::Key_Delete)}},
        KeptCase{"DoubleClickOnAnotherRow", {Press(Control::List, 0), DoubleClick(Control::List, 3), CloseSecondary()}},
        KeptCase{"CtrlArrowsMoveTheChoice", {Press(Control::List, 0), Key(Qt::Key_Down, kCtrl), Key(Qt::Key_End, Qt::ShiftModifier),
                                             Key(Qt::Key_Home, kCtrl)}},
        KeptCase{"CloseRequestWithTheFileManagerUp", {Press(Control::List, 0), Key(Qt::Key_Delete), CloseBrowser(),
                                                      Press(Control::FilmCancel)}},
        KeptCase{"CloseRequestWithTheInformationUp", {Press(Control::List, 1), Press(Control::More), CloseBrowser(),
                                                      Press(Control::SmallClose)}},
        KeptCase{"CloseRequestWithTheZoomViewUp", {Press(Control::List, 0), DoubleClick(Control::Allmap), CloseBrowser(),
                                                   CloseSecondary()}},
        KeptCase{"CloseRequestWithTheAboutBoxUp", {Press(Control::Logo), CloseBrowser(), Key(Qt::Key_Return)}},
        KeptCase{"ForeignFileAfterADamagedOne", {Press(Control::List, 2), Press(Control::List, 3)}},
        KeptCase{"ChangeOfFolderAfterADamagedFile", {Press(Control::List, 5), ChooseFolder(1), ChooseFolder(0)}},
        KeptCase{"TypedNameThatTheMaskHides", {Press(Control::List, 0), Type(Control::Edit, "notes.txt"), Key(Qt::Key_Return),
                                              Key(Qt::Key_Tab)}},
        KeptCase{"TypedNameThatTheMaskHidesLeftWithTab", {Press(Control::List, 1), Type(Control::Edit, "notes.txt"),
                                                         Key(Qt::Key_Tab)}},
        KeptCase{"TypedNameInAnotherCase", {Type(Control::Edit, "ALPHA.PUD"), Key(Qt::Key_Tab)}},
        KeptCase{"UnfinishedNameLeftForTheList", {Press(Control::List, 0), Type(Control::Edit, "missing.pud"),
                                                 Press(Control::List, 1)}},
        KeptCase{"TheOnlyFileDeleted", {ChooseFolder(1), Press(Control::List, 0), Key(Qt::Key_Delete), Press(Control::FilmOk)}},
        KeptCase{"RenamedOutOfTheMask", {Press(Control::List, 0), Key(Qt::Key_R, kCtrl), Type(Control::FilmEdit, "alpha.txt"),
                                         Press(Control::FilmOk)}},
        KeptCase{"ZoomViewOfADamagedScenarioAfterAValidFile", {Press(Control::List, 1), Press(Control::List, 2),
                                                              DoubleClick(Control::Allmap)}},
        KeptCase{"ZoomViewOfADamagedSavegameAfterAValidFile", {Press(Control::List, 1), Press(Control::List, 5),
                                                              DoubleClick(Control::Allmap), Key(Qt::Key_Return)}},
        KeptCase{"UnfinishedNameWhileTheZoomViewIsUp", {Key(Qt::Key_Home, Qt::ShiftModifier), Type(Control::Edit, "*.pud;*.sav"),
                                                       DoubleClick(Control::Allmap, 0), CloseSecondary()}},
        KeptCase{"OpenRightAfterTypingAName", {Key(Qt::Key_PageDown), Type(Control::Edit, "beta.pud"), Press(Control::Open)}},
        KeptCase{"MoreInfoRightAfterTypingAName", {Press(Control::List, 0), Type(Control::Edit, "game.sav"), Press(Control::More)}},
        KeptCase{"PopupMenuOnAnotherRow", {Press(Control::List, 0), Press(Control::List, 3, Qt::RightButton),
                                           ChooseMenuItem(4), CloseSecondary()}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// The fallback applies only when the variable is unset. A value that does not start with a number,
// or an empty one, reads as 0, and a sequence count of 0 leaves the random loop with nothing to
// run.
int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

TEST(RandomSequenceTest, StaysCoherent) {
  const int sequences = FromEnvironment("TARVIK_BROWSER_SEQUENCES", 200);
  const int firstSeed = FromEnvironment("TARVIK_BROWSER_FIRST_SEED", 1);
  constexpr int kLength = 20;
  // The end is exclusive: the defaults cover seeds 1 to 200. To replay only seed 37, set the first
  // seed to 37 and the number of sequences to 1.
  for (int seed = firstSeed; seed < firstSeed + sequences; ++seed) {
    const std::vector<Step> steps = RandomSequence(static_cast<std::uint32_t>(seed), kLength);
    if (FirstIncoherence(steps).empty()) continue;
    const std::vector<Step> shortest = Shortened(steps);
    // The shortened steps are run again because they may break the rule at another point than the
    // full sequence did; this keeps the reported breach matched to the printed steps.
    ADD_FAILURE() << "seed " << seed << " breaks the rule " << FirstIncoherence(shortest)
                  << "shortest form, to keep as a case:\n  " << Describe(shortest);
    // ADD_FAILURE does not leave the test, so this return ends the search at the first failing
    // seed. Later seeds stay untried until the first seed is moved past it.
    return;
  }
}

}  // namespace
}  // namespace tarvik::test
