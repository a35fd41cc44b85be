#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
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

int NetWaitAny(NetEvent& a, NetEvent& b, int timeoutMs) {
  if (!a.Valid() || !b.Valid()) return -1;
  pollfd fds[2] = {{a.Handle(), POLLIN, 0}, {b.Handle(), POLLIN, 0}};
  for (;;) {
    const int n = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return 2;
    break;
  }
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
  return -1;
}

}  // namespace plat
