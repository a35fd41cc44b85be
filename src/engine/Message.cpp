/*
 * Passes messages in first-in, first-out order through a fixed ring: Post advances write_, Get
 * advances read_, and equal indices mean empty.
 */
#include "engine/Message.h"

constinit WvMessage MessageQueue;

int WvMessage::Post(std::int32_t sender, std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3) {
  std::int32_t next = write_ + 1;
  if (next >= kSlots) next = 0;
  if (next == read_) return 0;
  slots_[write_] = WvMsg{sender, code, p1, p2, p3};
  write_ = next;
  return 1;
}

int WvMessage::Get(WvMsg& out) {
  if (read_ == write_) {
    out.code = 0;
    return 0;
  }
  out = slots_[read_];
  if (++read_ >= kSlots) read_ = 0;
  return 1;
}

void WvMessage::Clear() {
  read_ = 0;
  write_ = 0;
  for (WvMsg& m : slots_) m.code = 0;
}

// After a wrap, write_ 3 and read_ 48 give 3 + 50 - 48 = 5 waiting.
int WvMessage::Count() const { return write_ >= read_ ? write_ - read_ : write_ + kSlots - read_; }
