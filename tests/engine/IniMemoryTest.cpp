// What an INI costs: its memory stays within a small multiple of its file,
// whatever the file holds, and edits leave no growing waste behind; edits
// of any section in any order give what a plain list of sections gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "heap/HeapMeter.h"
#include "engine/IniFile.h"
#include "support/TestSupport.h"

namespace {

class IniMemoryTest : public testsupport::GameFolderTest {};

TEST_F(IniMemoryTest, AnOpenedFileTakesASmallMultipleOfItsSize) {
  struct Shape {
    const char* what;
    std::string (*line)(int i);
  };
  const Shape shapes[] = {
      {"empty sections", [](int i) { return "[" + std::to_string(i) + "]\r\n"; }},
      {"the shortest sections", [](int) { return std::string("[]\n"); }},
      {"short keys", [](int i) { return i == 0 ? std::string("[Init]\n") : "k=" + std::to_string(i % 10) + "\n"; }},
      {"lines without a key", [](int i) { return i == 0 ? std::string("[Init]\n") : std::string("a\n"); }},
      {"a character list", [](int i) {
         return "[Player" + std::to_string(i) + "]\r\nName=p" + std::to_string(i) + "\r\nType=1\r\n";
       }},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::string text;
    for (int i = 0; text.size() < (2u << 20); ++i) text += s.line(i);
    dir_.Write("\\big.ini", text);
    text = std::string();
    heapmeter::MarkHeap();
    {
      TMyIniFile ini;
      ASSERT_EQ(ini.Open("\\big.ini"), 1);
      EXPECT_EQ(ini.ReadString("Nowhere", "k", "none"), "none");
    }
    const double ratio = static_cast<double>(heapmeter::HeapPeakSinceMark()) / (2u << 20);
    EXPECT_LT(ratio, 6.0);
  }
}

TEST_F(IniMemoryTest, RewritingAndErasingLeaveNoGrowingWaste) {
  dir_.Write("\\vars.ini", "[Var]\r\nA=1\r\n[Other]\r\nB=2\r\n");
  TMyIniFile ini;
  ASSERT_EQ(ini.Open("\\vars.ini"), 1);
  const std::string value(100, 'v');
  heapmeter::MarkHeap();
  for (int i = 0; i < 20000; ++i) {
    ini.WriteString("Var", "A", value + std::to_string(i));
    // Each time a key of the first section is added, its lines move behind
    // the other's; then it goes again.
    ini.WriteString(i % 2 ? "Var" : "Other", "K" + std::to_string(i % 7), value);
    ini.WriteString("Gone" + std::to_string(i), "X", value);
    ini.EraseSection("Gone" + std::to_string(i - 1));
  }
  // 20000 rewrites of 100 bytes and as many sections come and gone would be
  // megabytes if nothing were given back.
  EXPECT_LT(heapmeter::HeapPeakSinceMark(), std::size_t{4} << 20);
  EXPECT_EQ(ini.ReadString("Var", "A", ""), value + "19999");
}

// The plain form: sections as a list of names and lines.
struct Model {
  struct Section {
    std::string name;
    std::vector<std::string> lines;
  };
  std::vector<Section> sections;

  Section* Find(const std::string& name) {
    for (Section& s : sections) {
      if (IniNameEquals(s.name, name)) return &s;
    }
    return nullptr;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    Section* s = Find(section);
    if (!s) {
      sections.push_back({section, {}});
      s = &sections.back();
    }
    for (std::string& line : s->lines) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos && IniNameEquals(line.substr(0, eq), key)) {
        line = key + "=" + value;
        return;
      }
    }
    s->lines.push_back(key + "=" + value);
  }
  void Erase(const std::string& section) {
    const auto it = std::find_if(sections.begin(), sections.end(),
                                 [&](const Section& s) { return IniNameEquals(s.name, section); });
    if (it != sections.end()) sections.erase(it);
  }
  std::string Text() const {
    std::string out;
    for (const Section& s : sections) {
      out += "[" + s.name + "]\r\n";
      for (const std::string& line : s.lines) out += line + "\r\n";
      out += "\r\n";
    }
    return out;
  }
};

TEST(IniEdits, AnyOrderOfEditsGivesWhatAListOfSectionsGives) {
  // A file that ends inside its last line, with a mark, comments and a line
  // before the first section.
  const std::string start = "\xEF\xBB\xBF;c\r\nlost=1\r\n[S0]\r\nk0=a\r\n;x\r\n[s1]\nk1=b\rnote\n[S2]\r\nk2=c";
  TIniSections ini;
  ini.SetText(start);
  Model model;
  model.sections = {{"S0", {"k0=a"}}, {"s1", {"k1=b", "note"}}, {"S2", {"k2=c"}}};
  ASSERT_EQ(ini.Text(), model.Text());
  std::mt19937 random(7);
  for (int step = 0; step < 30000; ++step) {
    const std::string section = (random() % 2 ? "S" : "s") + std::to_string(random() % 6);
    const std::string key = "k" + std::to_string(random() % 5);
    const std::string value(random() % 40, static_cast<char>('a' + step % 26));
    if (random() % 10 == 0) {
      ini.EraseSection(section);
      model.Erase(section);
    } else {
      ini.Write(section, key, value);
      model.Write(section, key, value);
    }
    if (step % 97 == 0) {
      ASSERT_EQ(ini.Text(), model.Text()) << "after step " << step;
      std::string got = "missing";
      Model::Section* s = model.Find(section);
      const bool found = ini.Read(section, key, got);
      bool want = false;
      for (const std::string& line : s ? s->lines : std::vector<std::string>{}) {
        if (IniNameEquals(line.substr(0, line.find('=')), key)) {
          want = true;
          EXPECT_EQ(got, line.substr(line.find('=') + 1));
          break;
        }
      }
      EXPECT_EQ(found, want);
    }
  }
  EXPECT_EQ(ini.Text(), model.Text());
  EXPECT_EQ(ini.SectionCount(), model.sections.size());
}

}  // namespace
