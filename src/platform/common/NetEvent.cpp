#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/Net.h"

namespace plat {

NetEvent::NetEvent() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

NetEvent::~NetEvent() {
  if (fd_ >= 0) close(fd_);
}

void NetEvent::Set() {
  if (fd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter is still a set event.
  [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

namespace {
void Take(int fd) {
  std::uint64_t value;
  [[maybe_unused]] const ssize_t n = read(fd, &value, sizeof value);
}
}  // namespace

void NetEvent::AttachPump(std::weak_ptr<NetPump> pump) {
  std::lock_guard<std::mutex> g(lock_);
  pump_ = std::move(pump);
}

void NetEvent::DetachPump(const NetPump* pump) {
  std::lock_guard<std::mutex> g(lock_);
  const auto current = pump_.lock();
  if (!current || current.get() == pump) pump_.reset();
}

std::shared_ptr<NetPump> NetEvent::Pump() {
  std::lock_guard<std::mutex> g(lock_);
  return pump_.lock();
}

int NetWaitAny(NetEvent& a, NetEvent& b, int timeoutMs) {
  if (!a.Valid() || !b.Valid()) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int wait = timeoutMs;
    if (timeoutMs >= 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      wait = spent.count() >= timeoutMs ? 0 : timeoutMs - static_cast<int>(spent.count());
    }
    const std::shared_ptr<NetPump> pump = a.Pump();
    const int socket = pump ? pump->PumpHandle() : -1;
    // Looked at again now and then: the pump may go, or change its socket.
    if (socket >= 0 && (wait < 0 || wait > 20)) wait = 20;
    pollfd fds[3] = {{a.Handle(), POLLIN, 0}, {b.Handle(), POLLIN, 0}, {socket, POLLIN, 0}};
    const int n = poll(fds, socket >= 0 ? 3 : 2, wait);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // The first event wins when both are set, as a wait on several handles
    // reports the lowest.
    if (fds[0].revents & POLLIN) {
      Take(a.Handle());
      return 0;
    }
    if (fds[1].revents & POLLIN) {
      Take(b.Handle());
      return 1;
    }
    if (socket >= 0 && fds[2].revents) {
      pump->PumpNow();
      // What the pump brought for us usually set a: no need to wait again.
      std::uint64_t value;
      if (read(a.Handle(), &value, sizeof value) == sizeof value) return 0;
      continue;
    }
    if (timeoutMs >= 0 &&
        std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
      return 2;
  }
}

}  // namespace plat
