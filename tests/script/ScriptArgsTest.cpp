// The argument readers: statement x reader x buffer size -> result, output
// and read position.
#include <climits>
#include <cstring>
#include <vector>
#include <string>

#include "script/ScriptFixture.h"

namespace scripttest {
namespace {

// The reader under test; ReadsTheArgument turns it into the matching call of the interpreter.
enum class Reader { Int, String, VarName, Compare, Label };

// One row of the table: a statement, and what the chosen reader must return, write and leave as
// read position when it starts at the statement's first character.
struct ArgCase {
  Reader reader;
  std::string statement;
  int size;  // buffer size (not used by Int and Compare)
  int result;
  std::string output;  // the number as text for Int; "-" when Int writes nothing
  int position;
};

class ArgsTest : public ScriptTest, public ::testing::WithParamInterface<ArgCase> {};

// Each row is read once from position 0, and the results of all the readers are brought to text,
// so that one set of checks serves them all.
TEST_P(ArgsTest, ReadsTheArgument) {
  const ArgCase& c = GetParam();
  SetStatement(c.statement);
  char buffer[300];
  // The fill is not zero: the empty output expected of a failing reader is there only if that
  // reader wrote the terminator itself.
  std::memset(buffer, '#', sizeof buffer);
  std::string output;
  int result = 0;
  switch (c.reader) {
    case Reader::Int: {
      // 77 marks the number as untouched. A reader that fails and leaves it alone gives "-", and
      // one that fails but writes gives "changed", which no row expects.
      std::int32_t n = 77;
      result = Script.GetInt(n);
      output = result ? std::to_string(n) : (n == 77 ? "-" : "changed");
      break;
    }
    case Reader::String: result = Script.GetString(buffer, c.size); output = buffer; break;
    case Reader::VarName: result = Script.GetVarName(buffer, c.size); output = buffer; break;
    case Reader::Compare: result = Script.GetCompare(buffer); output = buffer; break;
    case Reader::Label: result = Script.GetLabel(buffer, c.size); output = buffer; break;
  }
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(output, c.output);
  // The position matters as much as the result, since the next reader goes on from there.
  EXPECT_EQ(Script.readPos, c.position);
  EXPECT_LE(Script.readPos, static_cast<int>(c.statement.size())) << "past the terminator";
}

// The two sides of the length limit for a number: 31 digits are refused with the position after
// the thirtieth (2 + 30 = 32), while 30 are taken and then held at INT_MAX.
const std::string k31Digits(31, '1');
const std::string k30Nines(30, '9');

// Positions count from 0. In Sleep(500); the digits stand at 6 to 8, so GetInt ends at 9, on the
// bracket. Digits and signs together form one piece, which is why 5-3 gives 5 and ends at 5, and
// +-5 gives 0. A text ends behind its closing quote. With a buffer of 32, 30 characters succeed;
// 31 are still written whole but give 0, and 40 are cut to 31 although the position passes all of
// them. A label gets a colon added and so has room for one character fewer: 28 after the @
// succeed, 29 fail and get no colon.
INSTANTIATE_TEST_SUITE_P(
    Readers, ArgsTest,
    ::testing::Values(
        // numbers
        ArgCase{Reader::Int, "Sleep(500);", 0, 1, "500", 9},
        ArgCase{Reader::Int, "X 5-3;", 0, 1, "5", 5},
        ArgCase{Reader::Int, "X +-5;", 0, 1, "0", 5},
        ArgCase{Reader::Int, "X -12,4;", 0, 1, "-12", 5},
        ArgCase{Reader::Int, "X;", 0, 0, "-", 2},
        ArgCase{Reader::Int, "", 0, 0, "-", 0},
        ArgCase{Reader::Int, "X \"a5\" 7;", 0, 1, "5", 5},
        ArgCase{Reader::Int, "X " + k31Digits + ";", 0, 0, "-", 32},
        ArgCase{Reader::Int, "X " + k30Nines + ";", 0, 1, std::to_string(INT_MAX), 32},
        ArgCase{Reader::Int, "X 99999999999;", 0, 1, std::to_string(INT_MAX), 13},
        ArgCase{Reader::Int, "X -99999999999;", 0, 1, std::to_string(INT_MIN), 14},
        ArgCase{Reader::Int, "X 2147483648;", 0, 1, std::to_string(INT_MAX), 12},
        ArgCase{Reader::Int, "X -2147483648;", 0, 1, std::to_string(INT_MIN), 13},
        ArgCase{Reader::Int, "X 2147483647;", 0, 1, std::to_string(INT_MAX), 12},
        // texts
        ArgCase{Reader::String, "Say(\"abc\");", 32, 1, "abc", 9},
        ArgCase{Reader::String, "Say(\"\");", 32, 1, "", 6},
        ArgCase{Reader::String, "Say(\"abc;", 32, 1, "abc;", 9},
        ArgCase{Reader::String, "Say;", 32, 0, "", 4},
        ArgCase{Reader::String, "S \"" + std::string(30, 'a') + "\";", 32, 1, std::string(30, 'a'), 34},
        ArgCase{Reader::String, "S \"" + std::string(31, 'a') + "\";", 32, 0, std::string(31, 'a'), 35},
        ArgCase{Reader::String, "S \"" + std::string(40, 'a') + "\";", 32, 0, std::string(31, 'a'), 44},
        // variable names
        ArgCase{Reader::VarName, "$abc = 5;", 32, 1, "abc", 4},
        ArgCase{Reader::VarName, "If ($x1) ;", 32, 1, "x1", 7},
        ArgCase{Reader::VarName, "$ = 5;", 32, 1, "", 1},
        ArgCase{Reader::VarName, "X;", 32, 0, "", 2},
        ArgCase{Reader::VarName, "$" + std::string(30, 'v') + "=1;", 32, 1, std::string(30, 'v'), 31},
        ArgCase{Reader::VarName, "$" + std::string(31, 'v') + "=1;", 32, 0, std::string(31, 'v'), 32},
        // operators
        ArgCase{Reader::Compare, "If $a >= 5 @l;", 0, 1, ">=", 8},
        ArgCase{Reader::Compare, "If $a <> 5 @l;", 0, 1, "<>", 8},
        ArgCase{Reader::Compare, "If $a >, 5 @l;", 0, 1, ">,", 8},
        ArgCase{Reader::Compare, "If $a >", 0, 1, ">", 7},
        ArgCase{Reader::Compare, "If $a;", 0, 0, "", 6},
        // labels
        ArgCase{Reader::Label, "Goto @abc;", 64, 1, "@abc:", 9},
        ArgCase{Reader::Label, "Goto(@abc);", 64, 1, "@abc:", 9},
        ArgCase{Reader::Label, "Goto abc;", 64, 0, "", 9},
        ArgCase{Reader::Label, "Goto @;", 64, 1, "@:", 6},
        ArgCase{Reader::Label, "G @" + std::string(28, 'n') + ";", 32, 1, "@" + std::string(28, 'n') + ":", 31},
        ArgCase{Reader::Label, "G @" + std::string(29, 'n') + ";", 32, 0, "@" + std::string(29, 'n'), 32},
        ArgCase{Reader::Label, "G @" + std::string(40, 'n') + ";", 32, 0, "@" + std::string(30, 'n'), 43}),
    [](const ::testing::TestParamInfo<ArgCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ScriptTest, ReadersTakeTheArgumentsInOrderWhateverSeparatesThem) {
  // Brackets, commas, spaces and a square bracket stand between the arguments; none of them may be
  // taken for an argument or end the reading early.
  SetStatement("AddObj(3, 4 ,[2] \"a.ini\") 9;");
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  char name[32];
  EXPECT_EQ(Script.GetInt(a), 1);
  EXPECT_EQ(Script.GetInt(b), 1);
  EXPECT_EQ(Script.GetInt(c), 1);
  EXPECT_EQ(Script.GetString(name, sizeof name), 1);
  EXPECT_EQ(Script.GetInt(d), 1);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{3, 4, 2, 9}));
  EXPECT_STREQ(name, "a.ini");
  // Everything read: every reader now fails at the end.
  EXPECT_EQ(Script.GetInt(d), 0);
  // The failing calls come after the last argument, so a reader that wrapped round to the start
  // would find 3 or the file name again.
  EXPECT_EQ(Script.GetString(name, sizeof name), 0);
}

TEST_F(ScriptTest, ReadersAfterOneThatStoppedOnTheEndFindNothing) {
  // The operator and the unclosed text stop on the terminator, not past it.
  const char* statements[] = {"If $a =", "Say(\"abc"};
  for (const char* text : statements) {
    SetStatement(text);
    // Whatever follows the terminator in the buffer is never read.
    std::snprintf(Script.statement + std::strlen(text) + 1, 16, "9 \"x\" @l");
    char buffer[32];
    // The first letter tells the two statements apart: the one with If is read up to its operator,
    // the other up to its unclosed text.
    if (text[0] == 'I') Script.GetCompare(buffer);
    else Script.GetString(buffer, sizeof buffer);
    std::int32_t n = 0;
    EXPECT_EQ(Script.GetInt(n), 0) << text;
    EXPECT_EQ(Script.GetString(buffer, sizeof buffer), 0) << text;
    EXPECT_EQ(Script.GetLabel(buffer, sizeof buffer), 0) << text;
    // Three failed reads in a row must leave the position on the terminator; a step of one each
    // time would lead into the planted arguments behind it.
    EXPECT_EQ(Script.readPos, static_cast<int>(std::strlen(text))) << text;
  }
}

// The return value alone does not tell a text that is too long from one that is absent, as both
// give 0; the length does, being 45 in the first case although the buffer holds 31 characters, and
// 0 in the second.
TEST_F(ScriptTest, GetTextTellsTheLengthOfTheWholeText) {
  SetStatement("X \"" + std::string(45, 'a') + "\";");
  char buffer[32];
  std::int32_t length = 0;
  EXPECT_EQ(Script.GetText(buffer, sizeof buffer, length), 0);
  EXPECT_EQ(length, 45);
  SetStatement("X;");
  EXPECT_EQ(Script.GetText(buffer, sizeof buffer, length), 0);
  // The variable still held 45 from the call before, so the zero has to be written by the failing
  // call.
  EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace scripttest
