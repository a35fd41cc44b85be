// File systems a test mounts for itself: in a child process with a mount
// namespace of its own, so that nothing it mounts is seen by anyone else
// and all of it goes when the child ends (a child that is killed takes its
// mounts, and the exFAT driver it started, with it).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testsupport {

// What a body run in a mount namespace of its own came to.
struct Isolated {
  bool skipped = false;  // this machine cannot make the case: `message` says why
  bool passed = false;
  std::string message;   // why it failed or was skipped
};

// Runs `body` in a child process with a mount namespace of its own, mounts
// private to it; the body returns what went wrong, empty when it passed.
// The test skips when the machine gives no namespace (not root).
Isolated InMountNamespace(const std::function<std::string()>& body);

// Inside InMountNamespace's body. Each returns what went wrong, empty when
// it is mounted; one this machine cannot make ends the body as skipped.
//
// A tmpfs of `bytes` over the folder (what was in it is hidden).
std::string MountTmpfs(const std::string& folder, std::size_t bytes);
// The folder mounted over itself read-only.
std::string BindReadOnly(const std::string& folder);
// An exFAT file system of `bytes`, made in the file `image`, mounted over
// the folder through FUSE (exfatprogs and exfat-fuse, which scripts/setup
// installs): a file system that makes no hard link (EPERM) and renames
// nothing without replacing (renameat2's RENAME_NOREPLACE: EINVAL), as
// network shares and FUSE drivers often do. Unmounted by UnmountExfat or
// with the namespace; skipped where /dev/fuse or a loop device cannot be
// used.
std::string MountExfat(const std::string& image, const std::string& folder, std::size_t bytes);
std::string UnmountExfat(const std::string& folder);
// Fills the file system that holds the folder, with a file "filler" in it,
// to its last byte.
void FillFileSystem(const std::string& folder);

}  // namespace testsupport
