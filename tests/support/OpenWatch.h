// What is opened in a few folders, seen with inotify: a test that a file
// or a folder is never opened watches the folders it lies in.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class OpenWatch {
 public:
  // Watches each folder and what lies directly in it.
  explicit OpenWatch(const std::vector<std::string>& folders);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  // Whether every folder is watched.
  bool Watching() const { return fd_ >= 0 && watched_ == asked_; }
  // What was opened or read since the watch began or was last asked:
  // "FOLDER/NAME", or "FOLDER" for a watched folder itself.
  std::vector<std::string> Opened();

 private:
  int fd_ = -1;
  std::size_t asked_ = 0;
  std::size_t watched_ = 0;
  std::vector<std::string> folders_;  // by watch descriptor, from 1
};

}  // namespace testsupport
