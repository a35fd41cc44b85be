// The keyboard poller as a table of key transitions and the messages each
// poll posts.
#include "engine/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/InputFixture.h"

namespace {

namespace C = WvMsgCode;
namespace K = DIKey;

constexpr bool kDown = true;
constexpr bool kUp = false;

// One poll of a case. The changes in keys are applied together before the poll, and a key that is
// not named keeps its state from the step before, so an empty list means polling with nothing
// changed.
struct Step {
  std::vector<std::pair<int, bool>> keys;  // changes before this poll
  std::vector<WvMsg> posted;               // what the poll posts, in order
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Builds an expected message with sender 0 and p3 0. The modifiers in p2 add up: Shift is 1, Ctrl
// 2 and Alt 4, so Ctrl with Alt gives 6.
WvMsg Key(std::int32_t code, int scan, int mods) { return WvMsg{0, code, scan, mods, 0}; }

using KeyboardTest = InputTest;

// Messages come in scan-code order, yet A, posted before Left Shift, already carries bit 1. The
// modifiers must therefore be worked out from the whole key state before the first message is
// posted.
TEST_F(KeyboardTest, TransitionsPostTheirMessages) {
  const Case cases[] = {
      {"Shift+A carries bit 1 on both presses, in scan-code order",
       {{{{K::LeftShift, kDown}, {K::A, kDown}}, {Key(C::KeyDown, K::A, 1), Key(C::KeyDown, K::LeftShift, 1)}},
        {{{K::LeftShift, kUp}}, {Key(C::KeyHeld, K::A, 0), Key(C::KeyUp, K::LeftShift, 0)}}}},
      {"a held key posts 13 every poll and its release 11 once",
       {{{{K::S, kDown}}, {Key(C::KeyDown, K::S, 0)}},
        {{}, {Key(C::KeyHeld, K::S, 0)}},
        {{}, {Key(C::KeyHeld, K::S, 0)}},
        {{{K::S, kUp}}, {Key(C::KeyUp, K::S, 0)}},
        {{}, {}}}},
      {"right Ctrl and right Alt are modifiers that post nothing of their own",
       {{{{K::RightCtrl, kDown}}, {}},
        {{{K::D, kDown}}, {Key(C::KeyDown, K::D, 2)}},
        {{{K::RightAlt, kDown}}, {Key(C::KeyHeld, K::D, 6)}},
        {{{K::RightCtrl, kUp}, {K::RightAlt, kUp}}, {Key(C::KeyHeld, K::D, 0)}}}},
      {"left Ctrl and Alt post their own presses with both bits",
       {{{{K::LeftCtrl, kDown}, {K::LeftAlt, kDown}},
         {Key(C::KeyDown, K::LeftCtrl, 6), Key(C::KeyDown, K::LeftAlt, 6)}}}},
      {"the first and last codes of both ranges post",
       {{{{K::Escape, kDown}, {K::F12, kDown}, {K::Home, kDown}, {K::Delete, kDown}},
         {Key(C::KeyDown, K::Escape, 0), Key(C::KeyDown, K::F12, 0), Key(C::KeyDown, K::Home, 0),
          Key(C::KeyDown, K::Delete, 0)}}}},
      {"keys outside the ranges post nothing",
       {{{{89, kDown}, {K::KeypadEnter, kDown}, {K::PrintScreen, kDown}, {198, kDown}, {212, kDown},
          {K::LeftWindows, kDown}, {255, kDown}},
         {}},
        {{}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases end with keys still down, such as A in the first one. Without the reset the next
    // case would begin with them pressed.
    plat::headless::InputReset();
    TKeyboard keyboard;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("poll " + std::to_string(i + 1));
      for (const auto& [scan, down] : c.steps[i].keys) ASSERT_TRUE(plat::headless::SetKey(scan, down));
      keyboard.Poll();
      // The whole list is compared, so an extra, missing or reordered message fails the step.
      EXPECT_EQ(Drain(), c.steps[i].posted);
    }
  }
}

TEST_F(KeyboardTest, LostDeviceKeepsTheLastStateAndIsAcquiredAgain) {
  TKeyboard keyboard;
  plat::headless::SetKey(K::A, kDown);
  keyboard.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{Key(C::KeyDown, K::A, 0)}));

  // Released while the device is lost: the failed read keeps A down.
  plat::headless::LoseInput();
  plat::headless::SetKey(K::A, kUp);
  keyboard.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{Key(C::KeyHeld, K::A, 0)}));

  // The read works again here. A is now up against a kept state of down, which gives its one
  // KeyUp. Had the loss cleared the state, no release would ever be posted.
  keyboard.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{Key(C::KeyUp, K::A, 0)}));
}

// A key's previous state may advance only when its message was accepted. Otherwise a full queue
// would swallow the transition for good.
TEST_F(KeyboardTest, PressOrReleaseLostToAFullQueueComesWithALaterPoll) {
  TKeyboard keyboard;
  plat::headless::SetKey(K::Enter, kDown);
  FillQueue();
  keyboard.Poll();
  Drain();
  EXPECT_EQ(keyboard.Previous()[K::Enter], 0);  // not taken as seen

  // Enter has not moved since the last poll, but its previous state is still 0, so this is posted
  // as a press and not as KeyHeld.
  keyboard.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{Key(C::KeyDown, K::Enter, 0)}));

  plat::headless::SetKey(K::Enter, kUp);
  FillQueue();
  keyboard.Poll();
  Drain();
  keyboard.Poll();
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{Key(C::KeyUp, K::Enter, 0)}));
  // Once the release has been delivered it is not repeated.
  keyboard.Poll();
  EXPECT_EQ(Drain(), std::vector<WvMsg>{});
}

}  // namespace
