/*
 * Keeps messages in arrival order in a linked list, with one mutex around the list and its
 * counters. Push stores a private copy and Pop hands that block to the caller, so neither side
 * touches the other's memory. The drop count is atomic because Dropped() reads it without the
 * lock.
 */
#include "net/NetMsgQueue.h"

#include <cstring>
#include <new>

#include "engine/WvDebug.h"
#include "engine/WvTypes.h"

VNetMsgQueue::~VNetMsgQueue() { Clear(); }

int VNetMsgQueue::Push(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender, bool keep) {
  if (!data && size) return 0;
  std::lock_guard<std::mutex> g(lock_);
  if (count_ >= kLimit && !keep) {
    const std::uint32_t dropped = dropped_.fetch_add(1, std::memory_order_relaxed) + 1;
    // One line for the 1st, 2nd, 4th, 8th ... drop: a flood does not fill the log.
    if ((dropped & (dropped - 1)) == 0) DebugLog("VNetMsgQueue::Push(%u) Full, %u dropped", sender, dropped);
    return 0;
  }
  Node* n = new (std::nothrow) Node;
  if (!n) return 0;
  // An empty message still gets one byte, so a null block can only mean that memory ran out; the
  // list is untouched until both allocations succeed.
  n->data.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
  if (!n->data) {
    delete n;
    return 0;
  }
  if (size) std::memcpy(n->data.get(), data, size);
  n->size = size;
  n->sender = sender;
  if (tail_) tail_->next = n;
  else head_ = n;
  tail_ = n;
  ++count_;
  // A backlog past the limit of messages that are kept: a line each time it
  // doubles, as this machine falls behind.
  if (count_ >= 2 * kLimit && count_ % kLimit == 0 && ((count_ / kLimit) & (count_ / kLimit - 1)) == 0)
    DebugLog("VNetMsgQueue::Push(%u) %d waiting, all kept", sender, static_cast<int>(count_));
  return 1;
}

int VNetMsgQueue::Pop(std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& size, std::uint32_t& sender) {
  std::lock_guard<std::mutex> g(lock_);
  // The peak is taken here, before the removal, so a backlog that Clear empties first is not
  // recorded.
  if (count_ > highWater_) {
    highWater_ = count_;
    DebugLog("MaxMsgCount in this msgQueue is %d", static_cast<int>(count_));
  }
  if (!head_) return 0;
  Node* n = head_;
  head_ = n->next;
  // Without this the next Push would link onto the node deleted below.
  if (!head_) tail_ = nullptr;
  --count_;
  data = std::move(n->data);
  size = n->size;
  sender = n->sender;
  delete n;
  return 1;
}

std::uint32_t VNetMsgQueue::PeekType() {
  std::lock_guard<std::mutex> g(lock_);
  if (!head_ || head_->size < 4) return 0;
  return LoadLe32(head_->data.get());
}

// Drops what waits but keeps the peak and the drop count.
void VNetMsgQueue::Clear() {
  std::lock_guard<std::mutex> g(lock_);
  while (head_) {
    Node* n = head_;
    head_ = n->next;
    delete n;
  }
  tail_ = nullptr;
  count_ = 0;
}

std::int32_t VNetMsgQueue::Count() {
  std::lock_guard<std::mutex> g(lock_);
  return count_;
}

std::int32_t VNetMsgQueue::HighWater() {
  std::lock_guard<std::mutex> g(lock_);
  return highWater_;
}
