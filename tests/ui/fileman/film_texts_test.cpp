// The file manager's texts, exact to the blank: the labels of the five modes and of the
// Special layout, the ".bak" proposal, and the warnings of the failed operations.
#include <gtest/gtest.h>

#include <string>

#include "ui/Fileman/film_texts.h"

namespace tarvik::ui {
namespace {

TEST(FilmTextsTest, ProposesTheNameWithItsLastExtensionReplacedByBak) {
  const struct {
    const char* name;
    const char* proposal;
  } cases[] = {
      {"CASTLE.PUD", "CASTLE.bak"}, {"README", "README.bak"},   {"A.B.PUD", "A.B.bak"},
      {"trailing.", "trailing.bak"}, {".profile", ".bak"},       {"", ".bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedCopyName(c.name), c.proposal) << c.name;
}

TEST(FilmTextsTest, OpeningLabelsOfTheFiveModes) {
  EXPECT_EQ(DeleteQuestion("CASTLE.PUD"), "Are You Sure You Want to \r\rDELETE \r\rCASTLE.PUD ?");
  EXPECT_EQ(CopyQuestion("CASTLE.PUD"), "COPY  File \r\rCASTLE.PUD to");
  EXPECT_EQ(RenameQuestion("CASTLE.PUD"), "RENAME  File \r\rCASTLE.PUD on");
  EXPECT_EQ(MoveQuestion("ISLANDS.PUD", "/games/war2", "/games/war2"),
            "MOVE  File  ISLANDS.PUD\r\rfrom /games/war2\r\rto /games/war2");
  EXPECT_EQ(MoveQuestion("ISLANDS.PUD", "/", "/"), "MOVE  File  ISLANDS.PUD\r\rfrom /\r\rto /");
  EXPECT_EQ(AttributesQuestion("CASTLE.PUD"), "Change File ATTRIBUTES of \r\rCASTLE.PUD");
}

// The source line is cut at 40 characters, the target line at 37, keeping the whole name.
TEST(FilmTextsTest, ExtendedLabelsShortenBothPaths) {
  const std::string source = "/c/GAMES/WAR2/MAPS/CAMPAIGN/HUMAN/ISLANDS.PUD";  // 45 characters
  EXPECT_EQ(ExtendedMoveLabel(source, source),
            "MOVE  File\r\r/c/GAMES/WAR2/MAPS/CAMPA ... ISLANDS.PUD\r\r"
            "to /c/GAMES/WAR2/MAPS/CA ... ISLANDS.PUD");
  EXPECT_EQ(ExtendedCopyLabel(source, "/c/GAMES/ISLANDS.PUD"),
            "COPY  File\r\r/c/GAMES/WAR2/MAPS/CA ... ISLANDS.PUD\r\rto /c/GAMES/ISLANDS.PUD");

  const std::string longName(32, 'N');
  EXPECT_EQ(ExtendedCopyLabel("/maps/" + longName, "/back/" + longName),
            "COPY  File\r\r ... " + longName + "\r\rto  ... " + longName);
}

TEST(FilmTextsTest, WarningsOfDeleteCopyAndRename) {
  EXPECT_EQ(CouldNotDelete("CASTLE.PUD"), "Could not DELETE CASTLE.PUD");
  EXPECT_EQ(CouldNotCopy("CASTLE.PUD", "CASTLE.bak"), "Could not COPY  CASTLE.PUD  to  CASTLE.bak");
  EXPECT_EQ(CouldNotCopyExtended("/maps/CASTLE.PUD", "/maps/CASTLE.PUD"),
            "Could not COPY \r\r/maps/CASTLE.PUD\r\rto /maps/CASTLE.PUD");
  EXPECT_EQ(CouldNotRename("OLD.PUD", "NEW.PUD"), "Could not RENAME  OLD.PUD\ron \"NEW.PUD\"");
  EXPECT_EQ(CouldNotRename("OLD.PUD", ""), "Could not RENAME  OLD.PUD\ron \"\"");
}

// The extended delete-step text has two blanks before its marker, the others one.
TEST(FilmTextsTest, WarningsOfBothStepsOfAMove) {
  EXPECT_EQ(CouldNotMove(MoveStep::Copy, "A.PUD", "/maps", "/maps"),
            "Could not MOVE ->C  A.PUD\r\rfrom /maps\r\rto /maps");
  EXPECT_EQ(CouldNotMove(MoveStep::Delete, "A.PUD", "/maps", "/backup"),
            "Could not MOVE ->D  A.PUD\r\rfrom /maps\r\rto /backup");
  EXPECT_EQ(CouldNotMoveExtended(MoveStep::Copy, "/maps/A.PUD", "/backup/B.PUD"),
            "Could not MOVE ->C  \r\r/maps/A.PUD\r\rto /backup/B.PUD");
  EXPECT_EQ(CouldNotMoveExtended(MoveStep::Delete, "/maps/A.PUD", "/backup/B.PUD"),
            "Could not MOVE  ->D  \r\r/maps/A.PUD\r\rto /backup/B.PUD");
}

}  // namespace
}  // namespace tarvik::ui
