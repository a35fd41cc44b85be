// A pinyin table that an editor started with a UTF-8 byte-order mark reads
// as the table without it (the engine's text readers:
// tests/engine/TextMarkTest).
#include <gtest/gtest.h>

#include <string>

#include "engine/TextMarkFixture.h"
#include "gamedata/PinyinTable.h"
#include "net/PinYin.h"

namespace {

using textmark::TextMarkTest;

TEST_F(TextMarkTest, AMarkedPinyinTableReadsAsTheTableWithoutIt) {
  ExpectMarksSkipped({{"pinyin table", "\\Net\\Winpy.doc",
                       gamedata::EncodePinyinTable({{"a", "\xB0\xA1"}, {"ni", "\xC4\xE3"}}), false, [] {
                         PY py;
                         if (!py.Load()) return std::string("not loaded");
                         std::string out = std::to_string(py.EntryCount());
                         for (int i = 0; i < py.EntryCount(); ++i) out += std::string("|") + py.GetEntry(i)->pinyin.get();
                         return out;
                       }}});
}

}  // namespace
