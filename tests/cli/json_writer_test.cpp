/*
 * Checks the JSON text built for strings, for single examinations and for the closing tally. The
 * functions under test append to a string the caller owns, so the helpers hand them an empty one
 * and return what was added. The records come from examinations filled in by hand, with no map
 * file read. Most record checks look for a fragment that spans neighbouring fields, which pins
 * their order as well as their values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/json_writer.h"

namespace tarvik::cli {
namespace {

using examine::Examination;
using testing::HasSubstr;
using testing::Not;

std::string JsonString(std::string_view utf8) {
  std::string out;
  AppendJsonString(utf8, out);
  return out;
}

// The text is a std::string rather than a C string, so that a case can hold a zero byte.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string json;
};

class JsonStringTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringTest, Escapes) { EXPECT_EQ(JsonString(GetParam().text), GetParam().json); }

// The C0 case gives its length, 3, because its first byte is zero and would otherwise end the text
// at once. U+0080 to U+009F are escaped, while U+00A0, the next character, stays as its bytes C2
// A0.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    testing::Values(EscapeCase{"Plain", "Forest", "\"Forest\""},
                    EscapeCase{"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")"},
                    EscapeCase{"ShortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                    EscapeCase{"OtherC0Controls", std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
                    EscapeCase{"Delete", "\x7f", R"("\u007f")"},
                    EscapeCase{"C1Controls", "\xC2\x80\xC2\x9F", R"("\u0080\u009f")"},
                    EscapeCase{"LettersAfterC1StayRaw", "\xC2\xA0\xC3\xA9", "\"\xC2\xA0\xC3\xA9\""},
                    EscapeCase{"EuroSignStaysRaw", "\xE2\x82\xAC", "\"\xE2\x82\xAC\""},
                    EscapeCase{"SlashStaysRaw", "a/b", "\"a/b\""}),
    [](const auto& info) { return info.param.name; });

TEST(JsonBytes, KeepsUtf8AndReplacesEveryStrayByte) {
  std::string out;
  EXPECT_TRUE(AppendJsonBytes("caf\xC3\xA9.pud", out));
  EXPECT_EQ(out, "\"caf\xC3\xA9.pud\"");

  out.clear();
  // E9 announces a three-byte sequence, but FF cannot continue it. Both bytes are stray, and each
  // becomes its own U+FFFD (EF BF BD).
  EXPECT_FALSE(AppendJsonBytes("caf\xE9\xFF.pud", out));
  EXPECT_EQ(out, "\"caf\xEF\xBF\xBD\xEF\xBF\xBD.pud\"");
}

Examination ExaminedFile(std::string path, TReadResult result) {
  Examination e;
  e.path = std::move(path);
  e.result = result;
  return e;
}

std::string JsonOf(const Examination& e) {
  std::string out;
  AppendJson(e, out);
  return out;
}

TEST(JsonFile, IsOneLineWithTheRecordsFields) {
  Examination e = ExaminedFile("maps/a.pud", TReadResult::ValidScenario);
  e.info.Description = "Caf\xE9 \"Q\"\t";
  e.info.Tileset = 2;
  e.info.Dimension = 96;
  // Players are indexed from 0 but numbered from 1 in the output, so index 7 appears as number 8.
  e.info.Players[7].Gold = -5;
  const std::string json = JsonOf(e);
  // The first newline must also be the last character: the record ends its line and holds no other
  // break.
  EXPECT_EQ(json.find('\n'), json.size() - 1) << json;
  EXPECT_THAT(json, HasSubstr(R"({"type":"file","path":"maps/a.pud","verdict":"ValidScenario","error":null,"open_error":null,"damage":null,)"));
  EXPECT_THAT(json, HasSubstr("\"description\":\"Caf\xC3\xA9 \\\"Q\\\"\\t\""));
  EXPECT_THAT(json, HasSubstr(R"("era":"Wastelands","tileset":2,"dimension":96,)"));
  // The delimiter j is needed because the text contains a parenthesis followed by a quote, which
  // would end a plain raw string.
  EXPECT_THAT(json, HasSubstr(R"j({"number":8,"race":0,"race_name":"Human","owner":0,"owner_name":"Comp (P)","units":0,"gold":-5,)j"));
  EXPECT_THAT(json, Not(HasSubstr("path_bytes")));
}

TEST(JsonFile, PathThatIsNoUtf8AlsoGivesItsBytes) {
  const std::string json = JsonOf(ExaminedFile("caf\xE9.pud", TReadResult::ValidScenario));
  // The lossy path shows U+FFFD, while the hex keeps the original byte: 63 61 66 e9 is "caf" and
  // E9.
  EXPECT_THAT(json, HasSubstr("\"path\":\"caf\xEF\xBF\xBD.pud\",\"path_bytes\":\"636166e92e707564\","));
}

TEST(JsonFile, CorruptedFileNamesItsDamage) {
  Examination e = ExaminedFile("x.pud", TReadResult::CorruptedScenario);
  e.info.Damage = DamageReason::WrongVersion;
  EXPECT_THAT(JsonOf(e), HasSubstr(R"("damage":{"id":"wrong-version","text":"The scenario's version is neither 1.1 nor 1.3."},)"));
}

TEST(JsonFile, EraIsNullUnlessAWarcraftFileOfAKnownTileset) {
  EXPECT_THAT(JsonOf(ExaminedFile("x.pud", TReadResult::NotWarcraftFile)), HasSubstr(R"("era":null)"));
  Examination unknownTileset = ExaminedFile("x.pud", TReadResult::CorruptedScenario);
  // An unknown tileset number is still printed as it is; the era alone becomes null.
  unknownTileset.info.Tileset = 9;
  EXPECT_THAT(JsonOf(unknownTileset), HasSubstr(R"("era":null,"tileset":9,)"));
}

TEST(JsonFile, ReadErrorHasNoVerdictButTheSystemsText) {
  Examination e;
  e.path = "x.pud";
  e.readError = "Input/output error";
  EXPECT_THAT(JsonOf(e), HasSubstr(R"("verdict":null,"error":"Input/output error",)"));
}

TEST(JsonSummary, CountsEveryVerdictZerosIncluded) {
  VerdictTally tally;
  tally.Add(ExaminedFile("a", TReadResult::ValidSavegame));
  tally.Add(ExaminedFile("b", TReadResult::ValidSavegame));
  Examination failed;
  failed.readError = "Input/output error";
  tally.Add(failed);
  std::string out;
  AppendJsonSummary(tally, out);
  // Two verdicts and one read error make three files. The read error adds to no verdict.
  EXPECT_EQ(out,
            R"({"type":"summary","files":3,"verdicts":{"ValidScenario":0,"CorruptedScenario":0,)"
            R"("ValidSavegame":2,"CorruptedSavegame":0,"NotWarcraftFile":0,"CannotOpen":0},)"
            R"("read_errors":1})"
            "\n");
}

}  // namespace
}  // namespace tarvik::cli
