/*
 * Collects inotify open and read events for a set of folders: the constructor ties each watch
 * descriptor to its folder, and Opened drains the queue and turns the events into paths.
 */
#include "support/OpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

OpenWatch::OpenWatch(const std::vector<std::string>& folders)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), asked_(folders.size()) {
  if (fd_ < 0) return;
  for (const std::string& folder : folders) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
    if (wd <= 0) continue;
    // Descriptors start at 1, so descriptor 3 is stored at index 2.
    if (folders_.size() < static_cast<std::size_t>(wd)) folders_.resize(static_cast<std::size_t>(wd));
    folders_[static_cast<std::size_t>(wd) - 1] = folder;
    ++watched_;
  }
}

OpenWatch::~OpenWatch() {
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> OpenWatch::Opened() {
  std::vector<std::string> opened;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    // The descriptor does not block, so an empty queue gives -1 and ends the loop.
    const ssize_t n = fd_ >= 0 ? read(fd_, buffer, sizeof buffer) : -1;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const auto wd = static_cast<std::size_t>(event->wd);
      const std::string folder = wd >= 1 && wd <= folders_.size() ? folders_[wd - 1] : "?";
      opened.push_back(event->len > 0 ? folder + "/" + event->name : folder);
      // The length counts the name's padding too, so this lands on the next event.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return opened;
}

}  // namespace testsupport
