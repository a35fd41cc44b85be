// The statement reader: text in, statements out.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "script/ScriptFixture.h"

namespace scripttest {
namespace {

// Checks how a script file is loaded and cut into statements. Each row of the table is written to
// script/Common, loaded by its bare name through the data directory, and read until ReadStatement
// returns 0. The tests after it cover the files Load refuses, what the reader keeps after a
// refusal, and the positions Find returns.
struct ReaderCase {
  const char* what;
  std::string text;
  std::vector<std::string> statements;
};

class ReaderTest : public ScriptTest, public ::testing::WithParamInterface<ReaderCase> {};

std::vector<std::string> ReadAll(WvStrings& reader) {
  std::vector<std::string> out;
  // A statement too long for the buffer comes back in pieces: 2100 characters arrive as 1999, then
  // as the other 101 with their ';'.
  char statement[TScript::kStatementSize];
  while (reader.ReadStatement(statement, sizeof statement)) out.push_back(statement);
  return out;
}

TEST_P(ReaderTest, YieldsTheStatements) {
  const ReaderCase& c = GetParam();
  WriteScript("r.txt", c.text);
  SetDataDir("\\script\\Common");
  WvStrings reader;
  ASSERT_EQ(reader.Load("r.txt"), 1);
  // The length is 16 more than the size of the text, so an empty file gives 16.
  EXPECT_EQ(reader.length, static_cast<std::int32_t>(c.text.size() + 16));
  EXPECT_EQ(ReadAll(reader), c.statements);
  // At the end it stays at the end.
  char statement[16];
  EXPECT_EQ(reader.ReadStatement(statement, sizeof statement), 0);
}

const std::string kLong(2100, 'X');

// The texts with a zero byte pass their size, because a plain literal would end at that byte.
// Inside the comment the zero comes before the '}', so A; is never reached. Tests are named by
// index, as names with blanks are not valid there.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderTest,
    ::testing::Values(
        ReaderCase{"empty", "", {}},
        ReaderCase{"blanks only", " \t\r\n ", {}},
        ReaderCase{"one", "Say(\"a\");", {"Say(\"a\");"}},
        ReaderCase{"empty statements and blanks", "  ;;  A;\r\n\tB;", {"A;", "B;"}},
        ReaderCase{"brace comment", "{a comment; with ;} A; {unclosed B;", {"A;"}},
        ReaderCase{"slash comment to the line end", "/ one slash\nA;// two\r\nB;", {"A;", "B;"}},
        ReaderCase{"slash comment at the end", "A;/ no line end", {"A;"}},
        ReaderCase{"labels are skipped", "@start: A; @x:B;", {"A;", "B;"}},
        ReaderCase{"an unclosed label runs to the end", "A; @never", {"A;"}},
        ReaderCase{"marks inside a statement are plain", "A {x} / @y: z;", {"A {x} / @y: z;"}},
        ReaderCase{"the last statement without its ';'", "A; B(1)", {"A;", "B(1)"}},
        ReaderCase{"a zero byte ends the text", std::string("A;\0B;", 5), {"A;"}},
        ReaderCase{"a zero byte inside a comment", std::string("{x\0} A;", 7), {}},
        ReaderCase{"GB2312 bytes start a statement", "\xC4\xE3\xBA\xC3;", {"\xC4\xE3\xBA\xC3;"}},
        ReaderCase{"2100 characters: cut at 1999, the rest is the next statement", kLong + ";B;",
                   {std::string(1999, 'X'), std::string(101, 'X') + ";", "B;"}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ScriptTest, ReaderRefusesWhatItCannotRead) {
  WvStrings reader;
  EXPECT_EQ(reader.Load(""), 0);
  EXPECT_EQ(reader.Load("missing.txt"), 0);
  // A file whose length the text cannot hold is refused before anything is
  // read (the file is sparse: it takes no room on the disk).
  WriteScript("huge.txt", "A;");
  // One byte above the limit is the smallest size to be refused.
  std::filesystem::resize_file(dir_.path() + "/script/Common/huge.txt", std::uintmax_t{WvStrings::kMaxFileSize} + 1);
  SetDataDir("\\script\\Common");
  EXPECT_EQ(reader.Load("huge.txt"), 0);
  // One of more than a megabyte is read whole.
  WriteScript("big.txt", std::string((1u << 20) + 1, ' ') + "B;");
  ASSERT_EQ(reader.Load("big.txt"), 1);
  EXPECT_EQ(ReadAll(reader), std::vector<std::string>{"B;"});
  // A failed load keeps the text held before.
  WriteScript("ok.txt", "A;");
  ASSERT_EQ(reader.Load("ok.txt"), 1);
  EXPECT_EQ(reader.Load("missing.txt"), 0);
  EXPECT_EQ(ReadAll(reader), std::vector<std::string>{"A;"});
  // The folder carries a closing backslash although SetDataDir was given none.
  EXPECT_EQ(reader.folder, "\\script\\Common\\");
}

TEST_F(ScriptTest, FindStopsAtTheEndOfTheText) {
  // Find searches the raw text, so @x: is found at 4 inside a comment that ReadStatement would
  // skip. The zero byte at 13 ends the text, so @z: at 15 is out of reach. The size of 18 keeps
  // that tail in the file.
  WriteScript("f.txt", std::string("A; {@x:} @y: \0 @z:", 18));
  SetDataDir("\\script\\Common");
  WvStrings reader;
  ASSERT_EQ(reader.Load("f.txt"), 1);
  EXPECT_EQ(reader.Find("@x:"), 4);
  EXPECT_EQ(reader.Find("@y:"), 9);
  EXPECT_EQ(reader.Find("@z:"), -1);
  EXPECT_EQ(reader.Find(""), -1);
}

}  // namespace
}  // namespace scripttest
