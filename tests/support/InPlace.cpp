/*
 * Opens without O_CREAT, so a missing file fails, and reports success only when the full write,
 * the cut and the close all succeed.
 */
#include "support/InPlace.h"

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

bool WriteInPlace(const std::string& path, InPlace how, const std::string& text) {
  const int flags = O_WRONLY | (how == InPlace::Truncate ? O_TRUNC : 0) | (how == InPlace::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Writing 3 bytes over 10 leaves 7 old ones, which this removes.
  if (how == InPlace::Overwrite) ok = ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

}  // namespace testsupport
