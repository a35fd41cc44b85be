// The pinyin table mkgame makes from the Rime dictionary: the conversion on
// small sources, and the whole table from the installed package through
// the game's reader.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "gamedata/PinyinTable.h"
#include "net/PinYin.h"
#include "platform/Input.h"

namespace {

using gamedata::PinyinEntry;

// Checks the pinyin table in two ways. A small dictionary written here is converted, encoded and
// compared row by row; then the installed dictionary is converted once and shared by two tests,
// one walking its entries, the other loading the encoded bytes into PY and typing at it. Expected
// texts are written in UTF-8 and turned into GB2312, the encoding the table holds.
std::string Gb(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(gb::FromUtf8(utf8, out)) << utf8;
  return out;
}

// Rows come out by pinyin, then by falling weight: 号 with 9 leads hao, then 好 and 浩, both 5, in
// source order. The space in "ni hao" is dropped. Ten rows give six: three are unfit and the
// second 好 adds none.
TEST(PinyinTableConversion, KeepsGb2312RowsOfPlainSyllablesSortedByPinyinAndWeight) {
  const std::string yaml =
      "# Rime dictionary\n---\nname: x\n...\n\n"
      "# a comment\n"
      "好\thao\t5\n"
      "号\thao\t9\n"
      "绿\tlv\t3\n"
      "你好\tni hao\t7\n"
      "罷\tba\t10\n"        // not in GB2312
      "女\tnü\t1\n"         // not a..z
      "ab\tab\t4\n"         // not two-byte text
      "好\thao\t2\n"        // the same text again under hao: its highest weight stays
      "浩\thao\t5\n"        // equal weight: file order
      "中\tzhong\n";        // no weight: 0
  std::vector<PinyinEntry> out;
  std::string error;
  ASSERT_TRUE(gamedata::ConvertRimeDictionary(yaml, out, error)) << error;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"hao", Gb("号")}, {"hao", Gb("好")}, {"hao", Gb("浩")}, {"lv", Gb("绿")}, {"nihao", Gb("你好")}, {"zhong", Gb("中")},
  };
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].pinyin, expected[i].first) << i;
    EXPECT_EQ(out[i].text, expected[i].second) << i;
  }
  // Count and line end take 3 bytes, hao 3, its character 2 and the line end 2, which makes the 10
  // compared.
  EXPECT_EQ(gamedata::EncodePinyinTable(out).substr(0, 10), "6\r\nhao" + Gb("号") + "\r\n");

  EXPECT_FALSE(gamedata::ConvertRimeDictionary("name: x\n好\thao\t1\n", out, error));
  EXPECT_NE(error.find("..."), std::string::npos);
  EXPECT_FALSE(gamedata::ConvertRimeDictionary("...\n好 hao 1\n", out, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_FALSE(gamedata::ConvertRimeDictionary("...\n好\thao\tx\n", out, error));
}

constexpr const char* kSource = "/usr/share/rime-data/pinyin_simp.dict.yaml";

class GeneratedPinyinTable : public ::testing::Test {
 protected:
  // Runs once for the suite. Reading through rdbuf leaves the state of `in` alone, so it tells
  // only whether the file opened; if not, the conversion is skipped and made_ stays false for
  // SetUp to report.
  static void SetUpTestSuite() {
    std::ifstream in(kSource, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    entries_ = new std::vector<PinyinEntry>;
    made_ = in && gamedata::ConvertRimeDictionary(text.str(), *entries_, error);
    bytes_ = new std::string(gamedata::EncodePinyinTable(*entries_));
  }
  static void TearDownTestSuite() {
    delete entries_;
    delete bytes_;
  }
  // A fatal failure here keeps the test body from running on an empty table.
  void SetUp() override { ASSERT_TRUE(made_) << kSource << " (package rime-data-pinyin-simp)"; }

  static bool made_;
  static std::vector<PinyinEntry>* entries_;
  static std::string* bytes_;
};
bool GeneratedPinyinTable::made_ = false;
std::vector<PinyinEntry>* GeneratedPinyinTable::entries_ = nullptr;
std::string* GeneratedPinyinTable::bytes_ = nullptr;

TEST_F(GeneratedPinyinTable, HoldsWholeGb2312LinesSortedWithNoTextTwiceUnderOnePinyin) {
  EXPECT_EQ(entries_->size(), 55365u);
  EXPECT_EQ(bytes_->size(), 745004u);
  std::set<std::pair<std::string, std::string>> seen;
  int singles = 0;
  for (std::size_t i = 0; i < entries_->size(); ++i) {
    const PinyinEntry& e = (*entries_)[i];
    ASSERT_FALSE(e.pinyin.empty());
    ASSERT_LE(e.pinyin.size(), 49u);
    for (char c : e.pinyin) ASSERT_TRUE(c >= 'a' && c <= 'z') << e.pinyin;
    // One to four characters of two bytes each.
    ASSERT_TRUE(e.text.size() >= 2 && e.text.size() <= 8 && e.text.size() % 2 == 0) << e.pinyin;
    for (std::size_t k = 0; k < e.text.size(); k += 2) {
      const auto lead = static_cast<unsigned char>(e.text[k]), second = static_cast<unsigned char>(e.text[k + 1]);
      ASSERT_TRUE(lead >= 0xA1 && lead <= 0xF7 && second >= 0xA1 && second <= 0xFE) << e.pinyin;
    }
    if (i > 0) {
      ASSERT_LE((*entries_)[i - 1].pinyin, e.pinyin);
    }
    ASSERT_TRUE(seen.insert({e.pinyin, e.text}).second) << e.pinyin;
    singles += e.text.size() == 2;
  }
  EXPECT_EQ(singles, 7291);
}

TEST_F(GeneratedPinyinTable, LoadsWithoutALogLineAndOffersTheCommonCharactersFirst) {
  DebugLogClear();
  PY py;
  ASSERT_EQ(py.LoadTable(*bytes_), 1);
  EXPECT_EQ(DebugLogText(), "");
  EXPECT_EQ(py.EntryCount(), 55365);
  EXPECT_EQ(py.Count('z' - 'a'), 5237);
  char out[50] = {};
  py.SetOutput(out, 50);
  struct Case {
    const char* typed;
    const char* first;  // UTF-8, "" for none
  };
  const Case cases[] = {
      {"ni", "你"}, {"hao", "好"}, {"shi", "是"}, {"zhong", "中"}, {"n", "嗯"}, {"nihao", "你好"}, {"qqq", ""},
  };
  for (const Case& c : cases) {
    py.ClearTyped();
    for (const char* p = c.typed; *p; ++p) {
      // A letter's place in this string is its key code's distance from Q: a stands at 14, so it
      // is Key::Q + 14. The zeros fill the codes between the letter rows. The loop must go by
      // sizeof, as a string length would end at the first zero.
      static const char kKeys[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
      int key = 0;
      for (int k = 0; k < static_cast<int>(sizeof kKeys); ++k) {
        if (kKeys[k] == *p) key = plat::Key::Q + k;
      }
      WvMsg m{0, WvMsgCode::KeyDown, key, 0, 0};
      py.OnKey(m);
    }
    const char* got = py.Candidate(0);
    EXPECT_EQ(got ? std::string(got) : "", *c.first ? Gb(c.first) : "") << c.typed;
  }
  // lv holds 绿 among its candidates.
  py.ClearTyped();
  for (int key : {plat::Key::L, plat::Key::V}) {
    WvMsg m{0, WvMsgCode::KeyDown, key, 0, 0};
    py.OnKey(m);
  }
  bool green = false;
  // Candidate gives null where the page has no entry, so that is tested before the comparison.
  for (int n = 0; n < PY::kPage; ++n) green = green || (py.Candidate(n) && py.Candidate(n) == Gb("绿"));
  EXPECT_TRUE(green);
}

}  // namespace
