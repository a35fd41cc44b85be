// The command table: every row found by its name, sorted, nothing else.
#include <cctype>
#include <set>
#include <string>

#include "script/ScriptCommands.h"
#include "script/ScriptFixture.h"

namespace scripttest {
namespace {

// Checks the way from a statement's text to its handler. The rows are kept in one order and
// searched through ScriptCommands, a copy sorted by name, so the tests cover both orders, the
// lookup and the sort. The last test covers ParseCommand, which cuts the name from a statement.
TEST(ScriptTable, HoldsEightyNineCommandsSortedByName) {
  ASSERT_EQ(kScriptCommandRows.size(), 89u);
  std::set<std::string> names;
  for (const ScriptCommand& row : kScriptCommandRows) names.insert(row.name);
  EXPECT_EQ(names.size(), 89u) << "a name twice";
  for (int i = 0; i + 1 < kScriptCommandCount; ++i) {
    EXPECT_LT(std::string(ScriptCommands[i].name), std::string(ScriptCommands[i + 1].name));
  }
  // The rows keep the program's order: the flow commands first, the return
  // to the title last.
  EXPECT_STREQ(kScriptCommandRows[0].name, "If");
  EXPECT_STREQ(kScriptCommandRows[2].name, "Assign");
  EXPECT_STREQ(kScriptCommandRows[50].name, "SetPlayerPos");
  EXPECT_STREQ(kScriptCommandRows[88].name, "ReturnToTitle");
}

TEST(ScriptTable, FindsEveryNameAndOnlyAsWritten) {
  for (const ScriptCommand& row : kScriptCommandRows) {
    // An unknown name gives ScriptDoNothing, not a null pointer, and a name in other letter case
    // counts as unknown.
    EXPECT_EQ(Script.FindHandler(row.name), row.handler) << row.name;
    std::string lower = row.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Script.FindHandler(lower.c_str()), &ScriptDoNothing) << lower;
    EXPECT_EQ(Script.FindHandler((std::string(row.name) + "X").c_str()), &ScriptDoNothing) << row.name;
  }
  for (const char* other : {"", "A", "Zz", "IfIf", "\xC4\xE3"}) {
    EXPECT_EQ(Script.FindHandler(other), &ScriptDoNothing) << other;
  }
}

TEST(ScriptTable, SortIsTheExchangeSortByBytes) {
  ScriptCommand rows[] = {{"b", nullptr}, {"B", nullptr}, {"a", nullptr}, {"Ab", nullptr}, {"A", nullptr}};
  // By bytes, capitals come before small letters, so B stands before a, and a shorter name before
  // a longer one that begins with it.
  TScript::SortCommands(rows, 5);
  std::string order;
  for (const ScriptCommand& r : rows) order += std::string(r.name) + " ";
  EXPECT_EQ(order, "A Ab B a b ");
}

class ParseTest : public ScriptTest {};

TEST_F(ParseTest, TheNameIsTheLeadingLettersAndDigits) {
  // A '$' gives Assign whatever follows it, and a leading blank gives an empty name. At most 31
  // characters are kept: the row of 36 letters stops after 26 capitals and 5 small ones.
  struct Case {
    const char* statement;
    const char* name;
  } cases[] = {
      {"Say(\"x\");", "Say"},
      {"$a = 1;", "Assign"},
      {"$", "Assign"},
      {"AddGoods2 x;", "AddGoods2"},
      {" Say;", ""},
      {"(Say);", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij;", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},
  };
  for (const Case& c : cases) {
    SetStatement(c.statement);
    Script.ParseCommand();
    EXPECT_STREQ(Script.commandName, c.name) << c.statement;
  }
}

}  // namespace
}  // namespace scripttest
