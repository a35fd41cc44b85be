// The host seats no joiner whose name would speak for another in the chat
// box (it holds what a chat line puts between a name and its words), nor
// one whose name reads as a seated player's: letters of other scripts,
// digits for letters, a mark beside it. Names apart but for their case are
// two players. Whatever the joiner's own screen allowed.
#include <string>

#include "engine/Gb2312.h"
#include "engine/WvDebug.h"
#include "net/NetGameFixture.h"
#include "support/TestSupport.h"

namespace nettest {
namespace {

using testsupport::Count;

class SeatNames : public NetGameTest {
 protected:
  void SetUp() override {
    NetGameTest::SetUp();
    DebugLogClear();
  }
  void TearDown() override {
    DebugLogClear();
    NetGameTest::TearDown();
  }
};

TEST_F(SeatNames, NoNameSpeaksForAnotherOrReadsAsAnother) {
  struct Case {
    std::string name;
    const char* refused;  // why, in the log; null: seated
  };
  const char* const kSpeaks = "a name that holds what a chat line puts between a name and its words: dropped";
  const char* const kTaken = "the name of a seated player: dropped";
  const Case cases[] = {
      {"Other 说 : gg"_gb, kSpeaks},
      {"Host 说 : lol"_gb, kSpeaks},
      {"Zed说：hi"_gb, kSpeaks},
      {"Zed　说　∶"_gb, kSpeaks},
      {"Οther"_gb, kTaken},
      {"Оther"_gb, kTaken},
      {"0ther", kTaken},
      {"Other·"_gb, kTaken},
      {"Οthеr"_gb, kTaken},
      {"Hοst"_gb, kTaken},
      {"Ме"_gb, kTaken},
      {"Othe"_gb, nullptr},
      {"other", nullptr},
      {"OTHER", nullptr},
      {"οther"_gb, nullptr},
      {"小说家"_gb, nullptr},
      {"Zed : hi", nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    MakeHost();
    session.names[kFourth] = {c.name, 1};
    ArriveAndDispatch(B(16).u32(0, 3).u32(4, 1).u32(8, kFourth).u32(12, 4), 0);
    const bool seated = !c.refused;
    EXPECT_EQ(set.FindSlot(kFourth) >= 0, seated) << c.name;
    EXPECT_EQ(session.destroyed.empty(), seated) << c.name;
    // Nothing of a refused joiner is sent or shown.
    EXPECT_EQ(TakeSent().empty(), !seated) << c.name;
    EXPECT_EQ(TakeCalls().empty(), !seated) << c.name;
    const std::string log = DebugLogText();
    EXPECT_EQ(Count(log, kSpeaks), c.refused == kSpeaks ? 1 : 0) << c.name << "\n" << log;
    EXPECT_EQ(Count(log, kTaken), c.refused == kTaken ? 1 : 0) << c.name << "\n" << log;
  }
}

}  // namespace
}  // namespace nettest
