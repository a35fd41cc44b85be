/*
 * Runs a test body in a forked child with a mount namespace of its own and brings the outcome back
 * to the parent: the message through a pipe, the verdict as the exit status. The mount helpers are
 * for use inside that body, since they end the calling process through Unavailable when the
 * machine cannot make the case. MountExfat chains an image file, mkfs.exfat, a loop device and a
 * FUSE driver in the foreground. It records the driver by folder, so that UnmountExfat, called by
 * the body or by the cleanup after it, can wait for its end.
 */
#include "support/Mounts.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace testsupport {

namespace {

// The child's end of the pipe to the test, while a body runs.
int g_report = -1;
// The exFAT drivers the body started, by the folder they serve.
std::map<std::string, pid_t> g_drivers;

// Repeats the write because a pipe may take only part of the message. _exit skips the exit
// handlers and stdio buffers copied from the test program.
[[noreturn]] void EndChild(int status, const std::string& message) {
  if (g_report >= 0) {
    std::size_t done = 0;
    while (done < message.size()) {
      const ssize_t n = ::write(g_report, message.data() + done, message.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  _exit(status);
}

// The exit status the parent reads as skipped; 0 means passed and any other status failed.
constexpr int kSkipped = 77;

[[noreturn]] void Unavailable(const std::string& why) { EndChild(kSkipped, why); }

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// A child that dies with the process that started it, its output
// dropped: it runs the program found on the path or in the system folders.
pid_t Start(const std::vector<std::string>& argv) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal covers only a parent that dies after prctl. If it died between fork and
  // prctl, the parent's id has already changed and the child leaves by itself.
  if (getppid() != parent) _exit(126);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when execvp failed, since a successful exec does not return. The system folders
  // are tried because they may not be on the path.
  for (const char* folder : {"/usr/sbin/", "/sbin/"}) {
    const std::string path = folder + argv[0];
    execv(path.c_str(), args.data());
  }
  _exit(127);
}

// The exit status of a program run to its end; 127 when it is not there.
int Run(const std::vector<std::string>& argv) {
  const pid_t pid = Start(argv);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

dev_t DeviceOf(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 ? st.st_dev : 0;
}

// A loop device that shows the image, detached by itself once nothing
// holds it any more (the mount, the driver, this descriptor).
int AttachLoop(int image, std::string& device) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) Unavailable(Errno("no loop device for the exFAT image (/dev/loop-control)"));
  // LOOP_CTL_GET_FREE names a free device but does not reserve it. Another process can take it
  // before LOOP_CONFIGURE, which then fails with EBUSY, and the next attempt asks for a new
  // number.
  for (int attempt = 0; attempt < 32; ++attempt) {
    const int n = ioctl(control, LOOP_CTL_GET_FREE);
    if (n < 0) break;
    device = "/dev/loop" + std::to_string(n);
    const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (loop < 0) continue;
    loop_config config {};
    config.fd = static_cast<__u32>(image);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
      ::close(control);
      return loop;
    }
    // Kept because close may change errno; it is put back below so that the message names the real
    // cause.
    const int error = errno;
    ::close(loop);
    if (error != EBUSY) {
      errno = error;
      break;
    }
  }
  const std::string why = Errno("no loop device could be set up for the exFAT image");
  ::close(control);
  Unavailable(why);
}

}  // namespace

Isolated InMountNamespace(const std::function<std::string()>& body) {
  Isolated out;
  if (geteuid() != 0) {
    out.skipped = true;
    out.message = "mounting needs root";
    return out;
  }
  int fds[2];
  // Close-on-exec keeps the programs the child starts from holding the write end, which would
  // delay the parent's end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    out.message = Errno("pipe");
    return out;
  }
  // Empties the stdio buffers before fork, so that pending output is not copied into the child and
  // printed twice.
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    ::close(fds[0]);
    g_report = fds[1];
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    if (unshare(CLONE_NEWNS) != 0) Unavailable(Errno("no mount namespace"));
    // A new namespace can still share mount events with the old one; making the whole tree private
    // stops the child's mounts from spreading out.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Unavailable(Errno("mounts cannot be made private"));
    std::string failure;
    try {
      failure = body();
    } catch (const std::exception& e) {
      failure = std::string("thrown: ") + e.what();
    }
    // Walks a copy, because UnmountExfat erases from g_drivers. The body's own failure is kept
    // over a later unmount failure.
    for (const auto& [folder, driver] : std::map<std::string, pid_t>(g_drivers)) {
      const std::string left = UnmountExfat(folder);
      if (failure.empty()) failure = left;
    }
    EndChild(failure.empty() ? 0 : 1, failure);
  }
  ::close(fds[1]);
  if (child < 0) {
    ::close(fds[0]);
    out.message = Errno("fork");
    return out;
  }
  char buffer[512];
  // Reads to end of file before waiting for the child: a message larger than the pipe's buffer
  // would otherwise block the child while the parent waits for it.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.message.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) {
    out.message += " (the child ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + ")";
    return out;
  }
  out.skipped = WEXITSTATUS(status) == kSkipped;
  out.passed = WEXITSTATUS(status) == 0;
  return out;
}

std::string MountTmpfs(const std::string& folder, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) Unavailable(Errno("no tmpfs over " + folder));
  return {};
}

std::string BindReadOnly(const std::string& folder) {
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) Unavailable(Errno("no bind mount of " + folder));
  // A bind mount ignores the read-only flag when it is first made, so a second call remounts it
  // with that flag.
  if (mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    Unavailable(Errno("the bind mount of " + folder + " cannot be made read-only"));
  }
  return {};
}

std::string MountExfat(const std::string& image, const std::string& folder, std::size_t bytes) {
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) Unavailable(Errno("/dev/fuse cannot be used"));
  ::close(fuse);
  const int file = ::open(image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0 || ftruncate(file, static_cast<off_t>(bytes)) != 0) return Errno("the image " + image);
  const int made = Run({"mkfs.exfat", image});
  if (made != 0) {
    ::close(file);
    return made == 127 ? "mkfs.exfat is not installed (exfatprogs: scripts/setup installs it)"
                       : "mkfs.exfat " + image + " failed with status " + std::to_string(made);
  }
  std::string device;
  const int loop = AttachLoop(file, device);
  ::close(file);
  // The folder's device number changes once a file system is mounted over it, and the loop below
  // waits for that. The loop descriptor stays open meanwhile, as the device would detach itself if
  // nothing held it before the driver opened it.
  const dev_t before = DeviceOf(folder);
  // In the foreground: the driver is this process's child and dies with it.
  const pid_t driver = Start({"mount.exfat-fuse", "-d", device, folder});
  std::string failure;
  if (driver < 0) failure = Errno("fork");
  Patience patience(20000);
  while (failure.empty() && DeviceOf(folder) == before) {
    int status = 0;
    // The driver ended before the mount appeared. waitpid has already collected it, so it needs no
    // kill.
    if (waitpid(driver, &status, WNOHANG) == driver) {
      failure = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "mount.exfat-fuse is not installed (exfat-fuse: scripts/setup installs it)"
                    : "mount.exfat-fuse " + device + " " + folder + " ended without mounting it";
      break;
    }
    if (!patience.Going()) {
      kill(driver, SIGKILL);
      waitpid(driver, nullptr, 0);
      failure = "mount.exfat-fuse did not mount " + folder;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(loop);
  if (failure.empty()) g_drivers[folder] = driver;
  return failure;
}

std::string UnmountExfat(const std::string& folder) {
  const auto found = g_drivers.find(folder);
  if (found == g_drivers.end()) return "nothing of exFAT is mounted over " + folder;
  const pid_t driver = found->second;
  // Erased before the unmount, so the cleanup after the body does not try this folder again, even
  // if the unmount fails.
  g_drivers.erase(found);
  std::string failure;
  if (umount2(folder.c_str(), 0) != 0) {
    failure = Errno("umount " + folder);
    // A busy folder refuses the plain unmount. The lazy one takes it out of the tree anyway, but
    // the first error is still reported.
    umount2(folder.c_str(), MNT_DETACH);
  }
  // The driver ends once its file system is gone.
  Patience patience(20000);
  for (;;) {
    int status = 0;
    if (waitpid(driver, &status, WNOHANG) == driver) break;
    if (!patience.Going()) {
      kill(driver, SIGKILL);
      waitpid(driver, nullptr, 0);
      if (failure.empty()) failure = "mount.exfat-fuse did not end after the unmount of " + folder;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return failure;
}

void FillFileSystem(const std::string& folder) {
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Whole blocks fill most of the space quickly; single bytes then use up what is smaller than a
  // block.
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

}  // namespace testsupport
