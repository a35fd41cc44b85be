/*
 * Feeds small byte messages to a VNetMsgQueue and checks what comes back: order, size, sender, the
 * queue's own copy and the count of refused pushes. PeekType reads the first four bytes of the
 * oldest message, so most tests put a running number there and use it as type and sequence number
 * at once. The last test splits the two ends between threads, one pushing and one peeking and
 * popping.
 */
#include "net/NetMsgQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/WvTypes.h"

namespace {

// The value lands in the bytes PeekType reads. Pass result 0 where the push must be refused.
void PushValue(VNetMsgQueue& q, std::uint32_t value, std::uint32_t sender, int result = 1) {
  std::uint8_t b[8];
  std::memcpy(b, &value, 4);
  std::memcpy(b + 4, &sender, 4);
  EXPECT_EQ(q.Push(b, sizeof b, sender), result);
}

TEST(NetMsgQueue, EmptyQueuePopsNothingAndPeeksZero) {
  VNetMsgQueue q;
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t size = 7, sender = 9;
  EXPECT_EQ(q.Pop(data, size, sender), 0);
  EXPECT_EQ(q.PeekType(), 0u);
  EXPECT_EQ(q.Count(), 0);
  PushValue(q, 1502, 1);
  ASSERT_EQ(q.Pop(data, size, sender), 1);
  EXPECT_EQ(q.Pop(data, size, sender), 0);
  EXPECT_EQ(q.PeekType(), 0u);
}

TEST(NetMsgQueue, KeepsOrderSendersAndCopies) {
  VNetMsgQueue q;
  std::uint8_t b[12] = {};
  // The first message has type 0, which PeekType also gives for an empty queue, so Pop's result is
  // what tells the two apart.
  for (std::uint32_t i = 0; i < 5; ++i) {
    std::memcpy(b, &i, 4);
    ASSERT_EQ(q.Push(b, sizeof b, 100 + i), 1);
  }
  b[0] = 99;  // the queue holds its own copy
  EXPECT_EQ(q.PeekType(), 0u);
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(q.PeekType(), i);
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size = 0, sender = 0;
    ASSERT_EQ(q.Pop(data, size, sender), 1);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(sender, 100 + i);
    EXPECT_EQ(LoadLe32(data.get()), i);
  }
  EXPECT_EQ(q.HighWater(), 5);
}

TEST(NetMsgQueue, RefusesMoreThanItsLimitAndClears) {
  VNetMsgQueue q;
  for (int i = 0; i < VNetMsgQueue::kLimit; ++i) PushValue(q, static_cast<std::uint32_t>(i), 1);
  PushValue(q, 5000, 1, 0);
  PushValue(q, 5001, 1, 0);
  EXPECT_EQ(q.Count(), VNetMsgQueue::kLimit);
  EXPECT_EQ(q.Dropped(), 2u);
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.PeekType(), 0u);
  PushValue(q, 7, 1);
  EXPECT_EQ(q.PeekType(), 7u);
}

TEST(NetMsgQueue, ShortMessagePeeksZero) {
  VNetMsgQueue q;
  const std::uint8_t b[2] = {1, 2};
  // Two bytes are accepted as a message but cannot hold a 32-bit type.
  ASSERT_EQ(q.Push(b, 2, 3), 1);
  EXPECT_EQ(q.PeekType(), 0u);
}

// One thread pushes as the receive thread does, another pops and peeks as
// the frame does: nothing is lost, doubled or reordered.
TEST(NetMsgQueue, TwoThreadsLoseAndReorderNothing) {
  VNetMsgQueue q;
  constexpr std::uint32_t kCount = 200000;
  std::thread producer([&] {
    std::uint8_t b[16] = {};
    // Advances on an accepted push alone, so a refused number is tried again and the sequence
    // keeps no gaps.
    for (std::uint32_t i = 0; i < kCount;) {
      std::memcpy(b, &i, 4);
      std::memcpy(b + 4, &i, 4);
      // Sizes run from 8 to 16, the whole of b: i = 8 gives 16, i = 9 gives 8 again.
      const std::uint32_t size = 8 + i % 9;
      if (q.Push(b, size, i ^ 0x5555)) ++i;
      else std::this_thread::yield();  // full: the consumer catches up
    }
  });
  std::uint32_t next = 0;
  while (next < kCount) {
    const std::uint32_t peek = q.PeekType();
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size = 0, sender = 0;
    if (!q.Pop(data, size, sender)) {
      std::this_thread::yield();
      continue;
    }
    // 0 when the queue was still empty at the peek; else the oldest.
    if (peek != 0) {
      ASSERT_EQ(peek, next);
    }
    ASSERT_EQ(LoadLe32(data.get()), next);
    ASSERT_EQ(LoadLe32(data.get() + 4), next);
    ASSERT_EQ(size, 8 + next % 9);
    ASSERT_EQ(sender, next ^ 0x5555);
    ++next;
  }
  producer.join();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Dropped() > 0 || q.HighWater() <= VNetMsgQueue::kLimit, true);
}

}  // namespace
