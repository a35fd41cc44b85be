// The message ring: capacity, order, wrap-around and clearing.
#include <gtest/gtest.h>

#include "engine/Message.h"

namespace {

// The fields of each message are i, i, 2i and 3i, so swapped or mixed-up fields show when they are
// read back. A Post to a full queue returns 0 and leaves the queued messages as they were.
TEST(MessageQueue, HoldsFortyNineAndDropsTheFiftieth) {
  WvMessage q;
  for (int i = 0; i < 49; ++i) ASSERT_EQ(q.Post(i, WvMsgCode::KeyDown, i, 2 * i, 3 * i), 1) << i;
  EXPECT_EQ(q.Count(), 49);
  EXPECT_EQ(q.Post(99, WvMsgCode::KeyUp, 99, 99, 99), 0);
  EXPECT_EQ(q.Count(), 49);

  // One Get frees one slot, and only one.
  WvMsg m;
  ASSERT_EQ(q.Get(m), 1);
  EXPECT_EQ(m.sender, 0);
  EXPECT_EQ(q.Post(50, WvMsgCode::KeyHeld, 50, 0, 0), 1);
  // The slot freed by the one Get went to message 50, so the queue is full again and 51 is
  // refused.
  EXPECT_EQ(q.Post(51, WvMsgCode::KeyHeld, 51, 0, 0), 0);

  // The rest comes out in posting order; the dropped message never does.
  for (int i = 1; i < 49; ++i) {
    ASSERT_EQ(q.Get(m), 1);
    EXPECT_EQ(m.sender, i);
    EXPECT_EQ(m.code, WvMsgCode::KeyDown);
    EXPECT_EQ(m.p1, i);
    EXPECT_EQ(m.p2, 2 * i);
    EXPECT_EQ(m.p3, 3 * i);
  }
  // Message 50 went in after the others and comes out last, behind 1 to 48. Neither 99 nor 51
  // appears.
  ASSERT_EQ(q.Get(m), 1);
  EXPECT_EQ(m.sender, 50);
  EXPECT_EQ(q.Get(m), 0);
}

TEST(MessageQueue, GetOnAnEmptyQueueSetsOnlyTheCode) {
  WvMessage q;
  // Every field starts non-zero, so any that Get touches on an empty queue can be seen. Only code
  // becomes 0; the others keep stale values, and a receiver must check code or the result first.
  WvMsg m{7, 22, 1, 2, 3};
  EXPECT_EQ(q.Get(m), 0);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.sender, 7);
  EXPECT_EQ(m.p1, 1);
  EXPECT_EQ(m.p3, 3);
}

TEST(MessageQueue, KeepsOrderAcrossManyWrapArounds) {
  WvMessage q;
  // Batches of sizes that do not divide 50 move both indexes across the end
  // of the ring at every possible offset.
  int next = 0, expected = 0;
  for (int round = 0; round < 40; ++round) {
    // Gives batches of 1, 8, 15 and so on up to 43, then 1 again. None exceeds the 49 the queue
    // holds, so every Post has to succeed.
    const int batch = 1 + (round * 7) % 49;
    for (int i = 0; i < batch; ++i) ASSERT_EQ(q.Post(0, WvMsgCode::MouseMove, next++, 0, 0), 1);
    EXPECT_EQ(q.Count(), batch);
    WvMsg m;
    for (int i = 0; i < batch; ++i) {
      ASSERT_EQ(q.Get(m), 1);
      // Both counters run on across the rounds, so a message left over from an earlier batch or
      // lost in one breaks the sequence.
      ASSERT_EQ(m.p1, expected++);
    }
    ASSERT_EQ(q.Get(m), 0);
  }
}

TEST(MessageQueue, ClearEmptiesAFullQueueAndItFillsAgain) {
  WvMessage q;
  for (int i = 0; i < 30; ++i) q.Post(0, WvMsgCode::KeyDown, i, 0, 0);
  WvMsg m;
  for (int i = 0; i < 25; ++i) q.Get(m);  // indexes away from 0
  // 30 posted less 25 taken leaves 5, and 44 more make 49: full, with the indexes away from the
  // start.
  for (int i = 0; i < 44; ++i) q.Post(0, WvMsgCode::KeyDown, i, 0, 0);
  ASSERT_EQ(q.Count(), 49);
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Get(m), 0);
  EXPECT_EQ(m.code, 0);
  // The full capacity must be back after Clear. The new messages are KeyUp, so an old KeyDown that
  // survived would show in the Get below.
  for (int i = 0; i < 49; ++i) ASSERT_EQ(q.Post(0, WvMsgCode::KeyUp, i, 0, 0), 1);
  EXPECT_EQ(q.Post(0, WvMsgCode::KeyUp, 49, 0, 0), 0);
  ASSERT_EQ(q.Get(m), 1);
  EXPECT_EQ(m.code, WvMsgCode::KeyUp);
  EXPECT_EQ(m.p1, 0);
}

TEST(MessageQueue, CodesMatchTheirNumbers) {
  // Receivers in other modules and peers' scripts compare raw numbers.
  const std::pair<std::int32_t, std::int32_t> table[] = {
      {WvMsgCode::KeyUp, 11},          {WvMsgCode::KeyDown, 12},           {WvMsgCode::KeyHeld, 13},
      {WvMsgCode::LButtonUp, 21},      {WvMsgCode::LButtonDown, 22},       {WvMsgCode::LButtonHeld, 23},
      {WvMsgCode::RButtonUp, 24},      {WvMsgCode::RButtonDown, 25},       {WvMsgCode::RButtonHeld, 26},
      {WvMsgCode::MouseMove, 27},      {WvMsgCode::MouseRest, 28},         {WvMsgCode::DragStart, 100},
      {WvMsgCode::DragDrop, 101},      {WvMsgCode::DragRightClick, 102},   {WvMsgCode::HoverEnter, 103},
      {WvMsgCode::HoverLeave, 104},    {WvMsgCode::DragEnd, 105},          {WvMsgCode::ButtonPressed, 201},
      {WvMsgCode::ButtonHeld, 202},    {WvMsgCode::ButtonClicked, 203},    {WvMsgCode::LobbyButtonPressed, 204},
      {WvMsgCode::LobbyButtonClicked, 205}, {WvMsgCode::LobbyButtonHeld, 206}, {WvMsgCode::ScrollChanged, 301},
      {WvMsgCode::LobbyScrollChanged, 302}, {WvMsgCode::ListSelect, 402},  {WvMsgCode::CheckToggled, 601},
      {WvMsgCode::GoodsChanged, 1000}, {WvMsgCode::MagicChanged, 1001},    {WvMsgCode::StateChanged, 1002},
      {WvMsgCode::MoneyChanged, 1003},
  };
  // Here name is the constant's value and not its text, so a failure prints two numbers. The
  // second one finds the row in the table.
  for (const auto& [name, number] : table) EXPECT_EQ(name, number);
}

}  // namespace
