// The locked queue of received messages of one player slot: the receive
// thread pushes, the main thread pops once a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class VNetMsgQueue {
 public:
  // More than this many waiting messages come from a peer that floods, or
  // wait on a machine that falls behind (one is taken a frame): beyond it a
  // message that may be lost is dropped, and a message that must not be
  // (`keep`) is still appended (a client's dispatch then takes more than
  // one a frame).
  static constexpr std::int32_t kLimit = 1024;

  constexpr VNetMsgQueue() = default;
  ~VNetMsgQueue();
  VNetMsgQueue(const VNetMsgQueue&) = delete;
  VNetMsgQueue& operator=(const VNetMsgQueue&) = delete;

  // Appends a copy; 0 when the copy cannot be had, or when kLimit wait and
  // the message may be lost.
  int Push(const std::uint8_t* data, std::uint32_t size, std::uint32_t sender, bool keep = false);
  // Takes the oldest message, whose block the caller then owns; 0 when empty.
  int Pop(std::unique_ptr<std::uint8_t[]>& data, std::uint32_t& size, std::uint32_t& sender);
  // The type (the first u32) of the oldest message, 0 when empty or when it
  // is shorter than 4 bytes.
  std::uint32_t PeekType();
  void Clear();

  std::int32_t Count();
  std::int32_t HighWater();
  std::uint32_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  struct Node {
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t size = 0;
    std::uint32_t sender = 0;
    Node* next = nullptr;
  };

  std::mutex lock_;
  std::int32_t count_ = 0;
  std::int32_t highWater_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::atomic<std::uint32_t> dropped_{0};
};
