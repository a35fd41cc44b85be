// The pinyin input on small dictionaries: lookup, pages, choosing, Enter
// and Backspace, the typed-letter limit, owners, and the dictionary reader
// on damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "gamedata/PinyinTable.h"
#include "net/PinYin.h"
#include "platform/Input.h"
#include "support/TestSupport.h"

namespace {

namespace Key = plat::Key;
using gamedata::PinyinEntry;

// Two-byte GB2312 characters in order from 啊 (B0A1): Hz(0) is 啊, Hz(1) 阿.
std::string Hz(int n, int count = 1) {
  // A GB2312 row holds 94 characters, with second bytes A1 to FE, so the row byte rises by one for
  // every 94 steps. Hz(93) is B0FE, Hz(94) is B1A1, and Hz(100) is B0A1 + 256 + 6 = B1A7. The
  // result has two bytes for each character counted.
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int code = 0xB0A1 + (n + i) / 94 * 256 + (n + i) % 94;
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

// 23 entries spelled ni (characters 0..22), with neighbours that share the
// first letter or the first letters: n, nia, nihao.
std::vector<PinyinEntry> NiTable() {
  // The rows stand in alphabetical order of their letters, which the reader demands. One ai and
  // two n rows come first, so the ni rows take the indexes 3 to 25.
  std::vector<PinyinEntry> t = {{"ai", Hz(100)}, {"n", Hz(200)}, {"n", Hz(201)}};
  for (int i = 0; i < 23; ++i) t.push_back({"ni", Hz(i)});
  t.push_back({"nia", Hz(300)});
  t.push_back({"nihao", Hz(400, 2)});
  t.push_back({"zhong", Hz(500)});
  return t;
}

WvMsg Down(int key) { return WvMsg{0, WvMsgCode::KeyDown, key, 0, 0}; }

// Counts on the key codes running on along each keyboard row: n is the sixth letter of its row, so
// it gives Key::Z + 5. A character that is in none of the rows gives 0.
int LetterKey(char c) {
  static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int kStart[] = {Key::Q, Key::A, Key::Z};
  for (int r = 0; r < 3; ++r) {
    if (const char* at = std::strchr(kRows[r], c)) return kStart[r] + static_cast<int>(at - kRows[r]);
  }
  return 0;
}

// Each test gets a new PY and a zeroed owner's buffer. Keys go in through Press and Type, and
// results are read back from PY or from out_, which is filled only when Enter hands the text over.
class PinYinTest : public ::testing::Test {
 protected:
  // The debug log is shared by the whole process, so it is emptied here; LoadTable below takes any
  // text in it as a failure.
  void SetUp() override {
    DebugLogClear();
    py_ = std::make_unique<PY>();
    std::memset(out_, 0, sizeof out_);
  }
  void TearDown() override { DebugLogClear(); }

  // Goes through the encoder and the real reader, so a table the reader objects to fails here and
  // not later as a puzzling lookup. The buffer is given last because nothing composes without one.
  void LoadTable(const std::vector<PinyinEntry>& t) {
    ASSERT_EQ(py_->LoadTable(gamedata::EncodePinyinTable(t)), 1);
    ASSERT_EQ(DebugLogText(), "");
    ASSERT_EQ(py_->SetOutput(out_, sizeof out_), 1);
  }
  // Presses a key; true when the pinyin input consumed it.
  bool Press(int key) {
    // OnKey marks a consumed message by changing its code to None. A message whose code is left
    // alone is for the owner to act on.
    WvMsg m = Down(key);
    py_->OnKey(m);
    return m.code == WvMsgCode::None;
  }
  // A failed ASSERT here leaves only this function, and the calling test goes on.
  void Type(const std::string& letters) {
    for (char c : letters) ASSERT_TRUE(Press(LetterKey(c))) << c;
  }
  // Candidate gives null for a place the page does not fill, so the size of the result is the
  // number of candidates shown.
  std::vector<std::string> Page() const {
    std::vector<std::string> out;
    for (int n = 0; n < PY::kPage; ++n) {
      if (const char* c = py_->Candidate(n)) out.push_back(c);
    }
    return out;
  }

  std::unique_ptr<PY> py_;
  char out_[50];
};

// The match count covers all pages, while FirstMatch is an index into the whole table: 3, after ai
// and the two n entries.
TEST_F(PinYinTest, TwentyThreeEntriesShowInPagesOfTenTenAndThree) {
  LoadTable(NiTable());
  Type("ni");
  EXPECT_EQ(py_->MatchCount(), 23);
  EXPECT_EQ(py_->FirstMatch(), 3);
  EXPECT_EQ(Page().size(), 10u);
  EXPECT_EQ(Page()[0], Hz(0));
  struct Step {
    int key;
    int pageStart;
    std::size_t shown;
    std::string first;
  };
  // The page start moves by ten and stays put at either end. From 20, another step forward would
  // need a match at 30, but there are only 23; from 0 there is no page before. The key is consumed
  // even when the page does not move.
  const Step steps[] = {
      {Key::Equals, 10, 10, Hz(10)},       {Key::KeypadPlus, 20, 3, Hz(20)}, {Key::Equals, 20, 3, Hz(20)},
      {Key::Minus, 10, 10, Hz(10)},        {Key::KeypadMinus, 0, 10, Hz(0)}, {Key::Minus, 0, 10, Hz(0)},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Press(s.key));
    EXPECT_EQ(py_->PageStart(), s.pageStart) << s.key;
    ASSERT_EQ(Page().size(), s.shown) << s.key;
    EXPECT_EQ(Page()[0], s.first) << s.key;
  }
}

// An entry matches only when its whole spelling was typed. After nih there are no matches although
// nihao begins with it, and n finds its own two entries without those of ni.
TEST_F(PinYinTest, LookupIsExact) {
  LoadTable(NiTable());
  struct Case {
    std::string typed;
    int matches;
    std::string first;
  };
  const Case cases[] = {
      {"n", 2, Hz(200)}, {"ni", 23, Hz(0)}, {"nia", 1, Hz(300)}, {"nihao", 1, Hz(400, 2)},
      {"nih", 0, ""},    {"zhong", 1, Hz(500)}, {"z", 0, ""},    {"q", 0, ""},
  };
  for (const Case& c : cases) {
    // Typed letters carry over from case to case, so without this the second case would look up
    // nni.
    py_->ClearTyped();
    Type(c.typed);
    EXPECT_EQ(py_->MatchCount(), c.matches) << c.typed;
    EXPECT_EQ(py_->Candidate(0) ? py_->Candidate(0) : "", c.first) << c.typed;
  }
}

// Choosing appends the candidate to the composed text and drops the letters and matches, so the
// next spelling starts fresh.
TEST_F(PinYinTest, SpaceTakesTheFirstAndZeroTheTenthCandidateOfThePage) {
  LoadTable(NiTable());
  Type("ni");
  EXPECT_TRUE(Press(Key::Space));
  EXPECT_EQ(py_->Composed(), Hz(0));
  EXPECT_EQ(py_->TypedLength(), 0);
  EXPECT_EQ(py_->MatchCount(), 0);
  Type("ni");
  EXPECT_TRUE(Press(Key::Equals));
  // The digit counts within the page shown: the second page starts at 10 and the key 0 means its
  // tenth place, so this takes match 10 + 9 = 19.
  EXPECT_TRUE(Press(Key::Digit0));
  EXPECT_EQ(py_->Composed(), Hz(0) + Hz(19));
  Type("ni");
  // The digit keys run on from Digit1, so + 2 is the third place of the page.
  EXPECT_TRUE(Press(Key::Digit1 + 2));  // the key 3
  EXPECT_EQ(py_->Composed(), Hz(0) + Hz(19) + Hz(2));
  EXPECT_EQ(std::string(out_), "");  // nothing reaches the owner before Enter
}

// A digit without a candidate is consumed and keeps what was typed.
TEST_F(PinYinTest, ADigitWithoutACandidateKeepsTheLetters) {
  LoadTable(NiTable());
  Type("nia");
  // This is the key 2, and nia has a single candidate.
  EXPECT_TRUE(Press(Key::Digit1 + 1));
  EXPECT_STREQ(py_->Typed(), "nia");
  EXPECT_EQ(py_->MatchCount(), 1);
  EXPECT_STREQ(py_->Composed(), "");
  py_->ClearTyped();
  EXPECT_TRUE(Press(Key::Digit1));  // nothing typed: consumed, nothing chosen
  EXPECT_STREQ(py_->Composed(), "");
}

// Text is added while the total stays below 50 bytes, which leaves room for the terminating zero.
// A candidate that would bring it to 50 replaces the old text instead of being cut or refused. The
// 23 characters of a make 46 bytes, c adds 2 for 48, and a second c would make 50.
TEST_F(PinYinTest, ACandidateThatWouldReachFiftyBytesStartsANewComposedText) {
  std::vector<PinyinEntry> t = {{"a", Hz(1, 23)}, {"b", Hz(50, 2)}, {"c", Hz(60)}};
  LoadTable(t);
  Type("a");
  Press(Key::Space);
  EXPECT_EQ(std::strlen(py_->Composed()), 46u);
  Type("c");
  Press(Key::Space);  // 48 bytes: still below 50
  EXPECT_EQ(py_->Composed(), Hz(1, 23) + Hz(60));
  Type("c");
  Press(Key::Space);  // 50 would not fit
  EXPECT_EQ(py_->Composed(), Hz(60));
  py_->ClearTyped();
  Type("a");
  Press(Key::Space);
  Type("b");
  Press(Key::Space);  // 46 + 4 = 50
  EXPECT_EQ(py_->Composed(), Hz(50, 2));
}

// Enter drops unfinished letters in both cases and never turns them into a character. What differs
// is whether the owner sees the key: it is passed on with nothing composed, and consumed when
// there is text to copy into out_.
TEST_F(PinYinTest, EnterHandsTheComposedTextOverOrIsPassedOn) {
  LoadTable(NiTable());
  Type("ni");
  EXPECT_FALSE(Press(Key::Enter));  // nothing composed: the owner acts
  EXPECT_EQ(py_->TypedLength(), 0);
  Type("ni");
  Press(Key::Space);
  Type("ni");
  EXPECT_TRUE(Press(Key::Enter));
  EXPECT_EQ(std::string(out_), Hz(0));
  EXPECT_STREQ(py_->Composed(), "");
  EXPECT_EQ(py_->TypedLength(), 0);
}

// Each removal looks the remaining letters up again, so nih without its h finds the 23 ni entries
// at once. With no letters left the key is passed on, as are keys the input has no use for.
TEST_F(PinYinTest, BackspaceRemovesATypedLetterOrIsPassedOn) {
  LoadTable(NiTable());
  Type("nih");
  EXPECT_EQ(py_->MatchCount(), 0);
  EXPECT_TRUE(Press(Key::Backspace));
  EXPECT_STREQ(py_->Typed(), "ni");
  EXPECT_EQ(py_->MatchCount(), 23);
  EXPECT_TRUE(Press(Key::Backspace));
  EXPECT_TRUE(Press(Key::Backspace));
  EXPECT_EQ(py_->MatchCount(), 0);
  EXPECT_FALSE(Press(Key::Backspace));
  EXPECT_FALSE(Press(Key::F1));
  EXPECT_FALSE(Press(Key::Comma));
}

// Up to 49 letters are held, with one byte more for the terminating zero. The fiftieth is consumed
// but not kept: it empties the whole spelling, and the n typed after it is looked up alone.
TEST_F(PinYinTest, TheFiftiethLetterStartsThePinyinOver) {
  LoadTable(NiTable());
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(Press(Key::N));
  EXPECT_EQ(py_->TypedLength(), 49);
  EXPECT_EQ(std::strlen(py_->Typed()), 49u);
  EXPECT_TRUE(Press(Key::N));
  EXPECT_EQ(py_->TypedLength(), 0);
  EXPECT_STREQ(py_->Typed(), "");
  Type("n");
  EXPECT_EQ(py_->MatchCount(), 2);
}

TEST_F(PinYinTest, TheOwnersBufferDecidesWhetherTheComposedTextStays) {
  // Not the fixture's LoadTable, since that would also give PY a buffer.
  ASSERT_EQ(py_->LoadTable(gamedata::EncodePinyinTable(NiTable())), 1);
  // Nothing composes before an owner gave its buffer.
  Type("ni");
  EXPECT_TRUE(Press(Key::Space));
  EXPECT_STREQ(py_->Composed(), "");
  EXPECT_FALSE(Press(Key::Enter));

  EXPECT_EQ(py_->SetOutput(nullptr, 50), 0);
  EXPECT_EQ(py_->SetOutput(out_, 0), 0);
  ASSERT_EQ(py_->SetOutput(out_, 50), 1);
  // The letters typed before must be gone by now, or this would look up nini and find nothing.
  Type("ni");
  Press(Key::Space);
  // An owner is told apart by its buffer's address: the same address keeps the composed text,
  // another one drops it.
  ASSERT_EQ(py_->SetOutput(out_, 50), 1);  // the same owner again
  EXPECT_EQ(py_->Composed(), Hz(0));
  char other[50] = {};
  ASSERT_EQ(py_->SetOutput(other, 50), 1);  // a new owner starts empty
  EXPECT_STREQ(py_->Composed(), "");
  EXPECT_EQ(py_->Output(), other);
  // A candidate its buffer could never hold is not taken.
  char small[4] = {};
  // Four bytes hold one character and the terminating zero. The two characters of nihao need 5
  // bytes and are refused, while the one of ni needs 3 and fits.
  ASSERT_EQ(py_->SetOutput(small, 4), 1);
  Type("nihao");
  Press(Key::Space);
  EXPECT_STREQ(py_->Composed(), "");
  EXPECT_STREQ(py_->Typed(), "nihao");  // kept, as for a digit without a candidate
  py_->ClearTyped();
  Type("ni");
  Press(Key::Space);
  EXPECT_EQ(py_->Composed(), Hz(0));
  Press(Key::Enter);
  EXPECT_EQ(std::string(small), Hz(0));
}

// --- the reader ---------------------------------------------------------

struct ReaderCase {
  const char* name;
  std::string bytes;
  int result;
  int entries;
  const char* log;  // a part of the log, or "" for none at all
  std::string typed;
  int matches;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(PinYinTest, TheReaderTakesWhatTheFileHoldsAndRefusesTheRest) {
  const std::string ni = "ni" + Hz(0), hao = "hao" + Hz(1), zhong = "zhong" + Hz(2);
  // A bad count line fails the load, while a bad entry is skipped and the rest is kept; the logged
  // "1 entries" counts the skipped ones. A count too large is harmless, as reading ends with the
  // lines. The line limit differs from the entry limits: 51 letters and 48 bytes of text make 99
  // bytes, so the line is read and then refused for its spelling, but with 52 letters it is 100
  // bytes and reading stops there, losing the ni after it.
  const ReaderCase cases[] = {
      {"good", Lines({"3", hao, ni, zhong}), 1, 3, "", "zhong", 1},
      {"no count", Lines({"x3", hao, ni}), 0, 0, "no entry count", "ni", 0},
      {"negative", Lines({"-3", hao, ni}), 0, 0, "no entry count", "ni", 0},
      {"empty file", "", 0, 0, "no entry count", "ni", 0},
      {"long count line", Lines({std::string(31, '0') + "2", hao, ni}), 0, 0, "no entry count", "ni", 0},
      {"huge count", Lines({"99999999999", hao, ni}), 1, 2, "", "ni", 1},
      {"count beyond the lines", Lines({"2000000000", hao, ni, zhong}), 1, 3, "", "zhong", 1},
      {"short count", Lines({"1", hao, ni, zhong}), 1, 1, "", "ni", 0},
      {"zero", Lines({"0", hao}), 1, 0, "", "hao", 0},
      {"no CR LF at the end", "2\r\n" + hao + "\r\n" + ni, 1, 2, "", "ni", 1},
      {"99-byte line is read", Lines({"2", std::string(51, 'n') + Hz(0, 24), ni}), 1, 1, "1 entries", "ni", 1},
      {"100-byte line stops", Lines({"3", hao, std::string(52, 'n') + Hz(0, 24), ni}), 1, 1, "longer than 99", "ni",
       0},
      {"lone CR stays in the line", Lines({"2", "ni\r" + Hz(0), hao}), 1, 1, "1 entries", "hao", 1},
      {"no z", Lines({"2", hao, ni}), 1, 2, "", "ni", 1},
      {"letters out of order", Lines({"3", ni, hao, zhong}), 1, 2, "1 entries", "hao", 0},
      {"odd text", Lines({"2", "ni" + Hz(0) + "\xB0", hao}), 1, 1, "1 entries", "ni", 0},
      {"mixed text", Lines({"2", "ni" + Hz(0) + "a" + Hz(1), hao}), 1, 1, "1 entries", "ni", 0},
      {"stray second byte", Lines({"2", "ni\xB0\x41" + Hz(1), hao}), 1, 1, "1 entries", "ni", 0},
      {"upper case pinyin", Lines({"2", "Ni" + Hz(0), hao}), 1, 1, "1 entries", "hao", 1},
      {"no pinyin", Lines({"2", Hz(0), hao}), 1, 1, "1 entries", "hao", 1},
      {"no text", Lines({"2", "ni", hao}), 1, 1, "1 entries", "hao", 1},
      {"48-byte text", Lines({"1", "ni" + Hz(0, 24)}), 1, 1, "", "ni", 1},
      {"50-byte text", Lines({"2", "ni" + Hz(0, 25), hao}), 1, 1, "1 entries", "ni", 0},
      {"50-letter pinyin", Lines({"2", std::string(50, 'n') + Hz(0), hao}), 1, 1, "1 entries", "hao", 1},
      {"49-letter pinyin", Lines({"1", std::string(49, 'n') + Hz(0)}), 1, 1, "", std::string(49, 'n'), 1},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLogClear();
    // A new PY for each case, so that no entries of the case before can be found.
    PY py;
    EXPECT_EQ(py.LoadTable(c.bytes), c.result);
    EXPECT_EQ(py.EntryCount(), c.entries);
    const std::string log = DebugLogText();
    if (*c.log) {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
      // Exactly one line, however the file is damaged.
      EXPECT_EQ(testsupport::SplitLines(log).size(), 1u) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    char out[50] = {};
    py.SetOutput(out, 50);
    for (char ch : c.typed) {
      WvMsg m = Down(LetterKey(ch));
      py.OnKey(m);
    }
    EXPECT_EQ(py.MatchCount(), c.matches);
  }
}

// First and Count are kept per initial letter, with a at 0. The letter a covers both a and ai, so
// it starts at 0 with 2 entries. The range of p is ended by the end of the table and not by
// another letter, and a letter without entries has 0 for both.
TEST_F(PinYinTest, EveryLettersRangeIsSetTheLastOneToo) {
  PY py;
  ASSERT_EQ(py.LoadTable(gamedata::EncodePinyinTable(
                {{"a", Hz(0)}, {"ai", Hz(1)}, {"ni", Hz(2)}, {"ni", Hz(3)}, {"ni", Hz(4)}, {"pa", Hz(5)}})),
            1);
  struct Range {
    char letter;
    int first, count;
  };
  for (const Range& r : {Range{'a', 0, 2}, Range{'n', 2, 3}, Range{'p', 5, 1}, Range{'z', 0, 0}, Range{'b', 0, 0}}) {
    EXPECT_EQ(py.First(r.letter - 'a'), r.first) << r.letter;
    EXPECT_EQ(py.Count(r.letter - 'a'), r.count) << r.letter;
  }
  const PY::Entry* e = py.GetEntry(3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->index, 3);
  // Both sizes count the terminating zero: two letters and one two-byte character each give 3.
  EXPECT_EQ(e->pinyinSize, 3);
  EXPECT_STREQ(e->pinyin.get(), "ni");
  EXPECT_EQ(e->textSize, 3);
  EXPECT_EQ(e->text.get(), Hz(3));
}

class PinYinFileTest : public testsupport::GameFolderTest {};

TEST_F(PinYinFileTest, LoadReadsNetWinpyDocAndAMissingOneLeavesTheTableEmpty) {
  PY py;
  EXPECT_EQ(py.Load(), 0);
  EXPECT_EQ(py.EntryCount(), 0);
  EXPECT_NE(DebugLogText().find("cannot open Winpy.doc"), std::string::npos) << DebugLogText();
  dir_.Write("\\Net\\Winpy.doc", gamedata::EncodePinyinTable(NiTable()));
  // The failed load above has named Winpy in the log, which would trip the last check.
  DebugLogClear();
  EXPECT_EQ(py.Load(), 1);
  EXPECT_EQ(py.EntryCount(), static_cast<int>(NiTable().size()));
  // The box picture is missing here: the library's own log line only.
  EXPECT_EQ(DebugLogText().find("Winpy"), std::string::npos) << DebugLogText();
}

}  // namespace
