// The collection's rows as the window shows them: the filter of the find bar (case and
// accents ignored), the sort of every column, the duplicate groups, the verdict texts;
// rows made by hand, as the index hands them over.
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "ui/Collection/collection_filter.h"
#include "ui/Collection/collection_model.h"
#include "ui/Collection/folded_text.h"
#include "ui_test_support.h"

namespace tarvik::ui {
namespace {

using collection::CollectionRow;

// The id drives the numbers: id 2 gives 2000 bytes and a time of 8 seconds, id 9 gives 9000 bytes
// and 1 second. The order by size is therefore the exact reverse of the order by date. Ids stay
// below 10, which keeps the times positive.
CollectionRow Row(collection::RowId id, const std::string& name, TReadResult verdict) {
  CollectionRow row;
  row.id = id;
  row.path = "/maps/" + name;
  row.displayName = name;
  row.verdict = verdict;
  row.verdictName = std::string(ReadResultName(verdict));
  row.version = verdict == TReadResult::ValidSavegame ? 1 : 17;
  row.fileSize = 1000 * static_cast<std::int64_t>(id);
  row.modifiedNs = static_cast<std::int64_t>(10 - id) * 1'000'000'000;
  return row;
}

// Builds on Row, so size and time still follow the id. Rows made by Row alone have no description,
// era or players set, and the tests of blank cells rest on that.
CollectionRow Map(collection::RowId id, const std::string& name, const std::string& description, const std::string& era,
                  int size, int players) {
  CollectionRow row = Row(id, name, TReadResult::ValidScenario);
  row.description = description;
  row.era = era;
  row.mapSize = size;
  row.humanPlayers = players;
  row.goldMines = static_cast<int>(id);
  row.goldTotal = 1000 * players;
  return row;
}

// Seven files of every kind: accents in names and descriptions, a group of the same bytes
// (and so the same map), a variant of the same terrain, a damaged map, a saved game, a
// foreign file and one that could not be read.
std::vector<CollectionRow> Library() {
  std::vector<CollectionRow> rows;
  rows.push_back(Map(1, "Élan Vital.pud", "Forêt des ombres", "Forest", 64, 2));
  rows.push_back(Map(2, "elan copy.pud", "", "Icelands", 128, 4));
  // Version and flag go together: both the expansion filter and the text of the Version cell are
  // tested on this row.
  rows.back().version = 19;
  rows.back().needsExpansion = true;
  rows.push_back(Map(3, "Castle.pud", "ÉLAN", "Swamps", 96, 8));
  rows.push_back(Map(4, "castle again.pud", "", "Swamps", 96, 8));
  rows.push_back(Map(5, "castle draft.pud", "Straße", "Swamps", 96, 3));
  // The pointers are used up before the next push_back, which may move the vector's storage and
  // leave them dangling.
  for (CollectionRow* same : {&rows[2], &rows[3]}) {
    same->sameBytesGroup = 1;
    same->sameMapGroup = 2;
    same->sameTerrainGroup = 3;
  }
  // The draft shares the terrain but not the bytes, so group 3 has three files while groups 1 and
  // 2 have two.
  rows[4].sameTerrainGroup = 3;
  rows.push_back(Row(6, "broken.pud", TReadResult::CorruptedScenario));
  rows.back().damageId = "unit-section-cut-short";
  rows.back().damageText = "The unit section runs past the end of the file.";
  rows.back().mapSize = 32;
  rows.push_back(Row(7, "game.sav", TReadResult::ValidSavegame));
  rows.back().mapSize = 32;
  rows.push_back(Row(8, "letter.pud", TReadResult::NotWarcraftFile));
  rows.push_back(Row(9, "gone.pud", TReadResult::CannotOpen));
  rows.back().error = "Permission denied";
  return rows;
}

// The proxy works on the model beside it, so model is declared first: it is built before shown
// takes it and destroyed after it. The constructor fills the model through applyChanges and then
// sorts by name, the order in which the filter test lists its expected files.
struct Rows {
  CollectionModel model;
  CollectionFilterModel shown{model};

  Rows() {
    collection::IndexChanges changes;
    changes.added = Library();
    model.applyChanges(changes);
    shown.sort(static_cast<int>(CollectionColumn::Name));
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int row = 0; row < shown.rowCount(); ++row)
      names.push_back(shown.index(row, static_cast<int>(CollectionColumn::Name)).data().toString().toStdString());
    return names;
  }
};

using Names = std::vector<std::string>;

struct FilterCase {
  const char* what;
  CollectionFilter filter;
  Names expected;
};

CollectionFilter Text(const char* text) {
  CollectionFilter filter;
  filter.text = QString::fromUtf8(text);
  return filter;
}

// A case passes a generic lambda that sets the fields it needs; the others keep their defaults,
// which ask for nothing.
template <typename Change>
CollectionFilter With(Change change) {
  CollectionFilter filter;
  change(filter);
  return filter;
}

TEST(CollectionFilter, LetsThroughWhatTheFindBarAsksFor) {
  // ELAN finds Castle.pud through its description, not its name. The range of players includes
  // both ends: 3 lets in castle draft.pud and 4 lets in elan copy.pud. Conditions must hold
  // together: castle matches three names, and a minimum of 8 players drops the draft with its 3.
  // The draft is in a duplicate group by its terrain alone, so same bytes leaves it out.
  const FilterCase cases[] = {
      {"nothing asked", {}, {"broken.pud", "castle again.pud", "castle draft.pud", "Castle.pud", "elan copy.pud",
                             "Élan Vital.pud", "game.sav", "gone.pud", "letter.pud"}},
      {"name and description, case and accents ignored", Text("ELAN"), {"Castle.pud", "elan copy.pud", "Élan Vital.pud"}},
      {"an accent typed finds the plain letter too", Text("élan"), {"Castle.pud", "elan copy.pud", "Élan Vital.pud"}},
      {"description alone", Text("foret"), {"Élan Vital.pud"}},
      {"ß is ss", Text("strasse"), {"castle draft.pud"}},
      {"surrounding blanks ignored", Text("  gone  "), {"gone.pud"}},
      {"no match", Text("zzz"), {}},
      {"era", With([](auto& f) { f.era = "Icelands"; }), {"elan copy.pud"}},
      {"map size", With([](auto& f) { f.mapSize = 32; }), {"broken.pud", "game.sav"}},
      {"players from 3 to 4", With([](auto& f) { f.playersFrom = 3; f.playersTo = 4; }), {"castle draft.pud", "elan copy.pud"}},
      {"damaged", With([](auto& f) { f.verdict = VerdictChoice::Damaged; }), {"broken.pud"}},
      {"not a map", With([](auto& f) { f.verdict = VerdictChoice::NotWarcraft; }), {"letter.pud"}},
      {"cannot be read", With([](auto& f) { f.verdict = VerdictChoice::Unreadable; }), {"gone.pud"}},
      {"needs the expansion", With([](auto& f) { f.version = VersionChoice::Expansion; }), {"elan copy.pud"}},
      {"saved games", With([](auto& f) { f.version = VersionChoice::Savegame; }), {"game.sav"}},
      {"in any duplicate group", With([](auto& f) { f.sameness = SamenessChoice::AnyGroup; }),
       {"castle again.pud", "castle draft.pud", "Castle.pud"}},
      {"same bytes", With([](auto& f) { f.sameness = SamenessChoice::SameBytes; }), {"castle again.pud", "Castle.pud"}},
      {"same terrain", With([](auto& f) { f.sameness = SamenessChoice::SameTerrain; }),
       {"castle again.pud", "castle draft.pud", "Castle.pud"}},
      {"text and era together", With([](auto& f) { f.text = "castle"; f.playersFrom = 8; }), {"castle again.pud", "Castle.pud"}},
  };
  Rows rows;
  for (const FilterCase& c : cases) {
    // One model serves the whole list, so setFilter has to replace the previous filter completely;
    // a condition left over would thin out the later results. The sort by name stays in force
    // throughout.
    rows.shown.setFilter(c.filter);
    EXPECT_EQ(rows.Names(), c.expected) << c.what;
  }
}

TEST(CollectionFilter, SortsEveryColumnByItsValueWithTheNameBreakingTies) {
  // Under Players the four files without players come first, in name order. Verdict goes by value,
  // not by text: "Damaged scenario" would follow "Cannot be opened" in the alphabet, yet
  // broken.pud stands behind the valid maps. Under Sameness the files in no group go last. Within
  // names a blank sorts before a dot, so castle again.pud precedes Castle.pud.
  const std::pair<CollectionColumn, Names> cases[] = {
      {CollectionColumn::Players, {"broken.pud", "game.sav", "gone.pud", "letter.pud", "Élan Vital.pud", "castle draft.pud",
                                   "elan copy.pud", "castle again.pud", "Castle.pud"}},
      {CollectionColumn::FileSize, {"Élan Vital.pud", "elan copy.pud", "Castle.pud", "castle again.pud", "castle draft.pud",
                                    "broken.pud", "game.sav", "letter.pud", "gone.pud"}},
      {CollectionColumn::Date, {"gone.pud", "letter.pud", "game.sav", "broken.pud", "castle draft.pud", "castle again.pud",
                                "Castle.pud", "elan copy.pud", "Élan Vital.pud"}},
      {CollectionColumn::Verdict, {"gone.pud", "letter.pud", "castle again.pud", "castle draft.pud", "Castle.pud",
                                   "elan copy.pud", "Élan Vital.pud", "broken.pud", "game.sav"}},
      {CollectionColumn::Sameness, {"castle again.pud", "Castle.pud", "castle draft.pud", "broken.pud", "elan copy.pud",
                                    "Élan Vital.pud", "game.sav", "gone.pud", "letter.pud"}},
  };
  Rows rows;
  for (const auto& [column, expected] : cases) {
    rows.shown.sort(static_cast<int>(column), Qt::AscendingOrder);
    EXPECT_EQ(rows.Names(), expected) << ColumnTitle(column).toStdString();
  }
  rows.shown.sort(static_cast<int>(CollectionColumn::MapSize), Qt::DescendingOrder);
  EXPECT_EQ(rows.Names().front(), "elan copy.pud");
}

TEST(CollectionModel, CellsSayTheVerdictWithItsReasonAndTheGroupsWithTheirSize) {
  Rows rows;
  // Looks the row up in the model itself, so neither sort nor filter matters. An unknown name
  // gives a null string, which compares equal to an empty text, so names must be spelled as in
  // Library.
  const auto cell = [&](const char* name, CollectionColumn column, int role = Qt::DisplayRole) {
    for (int row = 0; row < rows.model.rowCount(); ++row)
      if (rows.model.row(row).name == QString::fromUtf8(name))
        return rows.model.index(row, static_cast<int>(column)).data(role).toString();
    return QString();
  };
  EXPECT_EQ(cell("broken.pud", CollectionColumn::Verdict), "Damaged scenario: The unit section runs past the end of the file.");
  EXPECT_EQ(cell("broken.pud", CollectionColumn::Verdict, Qt::ToolTipRole), cell("broken.pud", CollectionColumn::Verdict));
  EXPECT_EQ(cell("gone.pud", CollectionColumn::Verdict), "Cannot be opened: Permission denied");
  // The row holds just the group numbers; the model counts the files of a group among its rows.
  // The first part alone starts with a capital.
  EXPECT_EQ(cell("Castle.pud", CollectionColumn::Sameness),
            "Same bytes #1 (2 files), same map #2 (2 files), same terrain #3 (3 files)");
  EXPECT_EQ(cell("castle draft.pud", CollectionColumn::Sameness), "Same terrain #3 (3 files)");
  EXPECT_EQ(cell("Élan Vital.pud", CollectionColumn::Sameness), "");
  EXPECT_EQ(cell("elan copy.pud", CollectionColumn::Version), "Expansion");
  EXPECT_EQ(cell("elan copy.pud", CollectionColumn::MapSize), "128 × 128");
  EXPECT_EQ(cell("Élan Vital.pud", CollectionColumn::Minimap, Qt::AccessibleTextRole), "Minimap of Élan Vital.pud");
  EXPECT_EQ(cell("letter.pud", CollectionColumn::Minimap, Qt::AccessibleTextRole), "No minimap");
  EXPECT_EQ(cell("letter.pud", CollectionColumn::Players), "");
}

TEST(CollectionModel, FollowsTheIndexAsFilesChangeAndGo) {
  Rows rows;
  collection::IndexChanges changes;
  // The copy keeps id 1, and the id ties a change to its row, so a new name and path do not add a
  // row. Nine rows less the removed one leave 8; the unknown id 99 is passed over.
  CollectionRow renamed = Library()[0];
  renamed.displayName = "Renamed.pud";
  renamed.path = "/maps/Renamed.pud";
  changes.changed.push_back(renamed);
  changes.removed = {3, 99};  // 99 was never there
  rows.model.applyChanges(changes);
  EXPECT_EQ(rows.model.rowCount(), 8);
  EXPECT_EQ(rows.model.rowOf(3), -1);
  EXPECT_EQ(rows.model.row(rows.model.rowOf(1)).name, "Renamed.pud");
  // A removal moves the rows behind it up by one, so the lookup from id to row has to be
  // renumbered with them.
  for (int row = 0; row < rows.model.rowCount(); ++row) EXPECT_EQ(rows.model.rowOf(rows.model.row(row).row.id), row);
  // The group lost a file: its sizes are counted again.
  EXPECT_EQ(rows.model.row(rows.model.rowOf(4)).samenessText,
            "Same bytes #1 (1 files), same map #2 (1 files), same terrain #3 (2 files)");
}

TEST(CollectionModel, DragsRowsOutAsFileUrisOfTheirExactBytes) {
  CollectionModel model;
  collection::IndexChanges changes;
  // The escape ends at the dot, which is no hex digit, so the name holds the single byte E9. The
  // URI must carry it as %E9; going through UTF-8 text would give %C3%A9 and name another file.
  changes.added.push_back(Row(1, "caf\xE9.pud", TReadResult::ValidScenario));  // Latin-1, no UTF-8
  changes.added.push_back(Row(2, "two words.pud", TReadResult::ValidScenario));
  model.applyChanges(changes);
  // Two of the three indexes lie in row 0, and a row gives one URL however many of its cells are
  // dragged, hence two. The caller owns the returned object.
  std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 1), model.index(0, 3), model.index(1, 1)}));
  ASSERT_EQ(data->urls().size(), 2);
  EXPECT_EQ(data->urls()[0].toEncoded(), "file:///maps/caf%E9.pud");
  EXPECT_EQ(data->urls()[1].toLocalFile(), "/maps/two words.pud");
}

TEST(FoldedText, FoldsCaseAndAccentsAndSpellsOutTheLettersWithoutMarks) {
  // É, Ê and ï split into a letter and a mark that can be dropped; ß, æ, ø and œ have no such mark
  // and need a spelling of their own, so Ærø becomes ae, r, o.
  const std::pair<const char*, const char*> cases[] = {
      {"Élan", "elan"}, {"FORÊT", "foret"}, {"Straße", "strasse"}, {"Ærø", "aero"}, {"Œuvre", "oeuvre"},
      {"naïve café", "naive cafe"}, {"ＷＩＤＥ", "wide"}, {"", ""}};
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldedForSearch(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
}

}  // namespace
}  // namespace tarvik::ui
