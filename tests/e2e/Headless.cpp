/*
 * Prepares game folders, runs the headless game in them as a child process and reads back what it
 * left behind. A run writes its script into the folder, starts the program there and polls until
 * it ends, with the processor time it uses counting as progress; a stalled child is killed and
 * reaped. Results come back as an exit code, and the text helpers split and search the trace and
 * log files afterwards. Reading a file out of the pack goes through the engine's own loaders and
 * borrows the process-wide game root for the duration.
 */
#include "e2e/Headless.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/DataFile.h"
#include "engine/Files.h"
#include "engine/PackFile.h"
#include "support/TestSupport.h"
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// The script of a run in its folder; instance locks are private to this
// test process: tests running side by side never see each other's game as
// a running instance.
std::string WriteScript(const std::string& folder, const std::string& script) {
  const std::string scriptPath = folder + "/.e2e-script.txt";
  // The scope line goes ahead of the caller's lines so that it is in force before any "instance"
  // command of theirs. The temporary stream closes at the end of the statement, so the script is
  // complete on disk before a child starts.
  std::ofstream(scriptPath) << "0 instance-scope e2e-" << getpid() << "\n" << script;
  return scriptPath;
}

}  // namespace

Process StartGame(const std::string& folder, const std::string& script) {
  Process p;
  const std::string scriptPath = WriteScript(folder, script);
  p.stderrPath = folder + "/.e2e-stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order added, so the error file is opened, and the
  // script path later resolved, from inside the folder: the folder has to be an absolute path.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, p.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string bin = VARLO_HEADLESS_BIN;
  std::string flag = "--script";
  char* argv[] = {bin.data(), flag.data(), const_cast<char*>(scriptPath.c_str()), nullptr};
  // A failed start is marked by pid -1, which WaitFor turns into -1 at once.
  if (posix_spawn(&p.pid, bin.c_str(), &actions, nullptr, argv, environ) != 0) p.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return p;
}

int WaitFor(Process& p, int timeoutMs) {
  if (p.pid < 0) return -1;
  testsupport::Patience patience(timeoutMs);
  int status = 0;
  for (;;) {
    struct rusage usage {};
    // wait4 also hands over the child's resource usage, whose ru_maxrss is in KB on Linux. WNOHANG
    // makes it return at once while the child still runs.
    const pid_t r = wait4(p.pid, &status, WNOHANG, &usage);
    if (r == p.pid) {
      p.peakKb = usage.ru_maxrss;
      break;
    }
    if (!patience.Going(CpuTicks(p.pid))) {
      kill(p.pid, SIGKILL);
      // The blocking wait reaps the killed child, so no zombie is left; pid -1 then keeps a later
      // call from waiting on a number that may be reused.
      waitpid(p.pid, &status, 0);
      p.pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  p.pid = -1;
  // An end by a signal has no exit code and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunGame(const std::string& folder, const std::string& script, int timeoutMs) {
  Process p = StartGame(folder, script);
  return WaitFor(p, timeoutMs);
}

int RunGameOnTerminal(const std::string& folder, const std::string& script, std::string& output, int timeoutMs) {
  output.clear();
  const std::string scriptPath = WriteScript(folder, script);
  std::string bin = VARLO_HEADLESS_BIN;
  std::string flag = "--script";
  // The arguments are built before the fork, which leaves the child nothing to do but change
  // folder and execute.
  char* argv[] = {bin.data(), flag.data(), const_cast<char*>(scriptPath.c_str()), nullptr};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(folder.c_str()) == 0) execv(bin.c_str(), argv);
    // Reached only when chdir or execv failed; the caller then sees exit code 127.
    _exit(127);
  }
  // What the game writes is taken as it comes: a full terminal would stop it.
  const auto drain = [&](int waitMs) {
    pollfd fd{master, POLLIN, 0};
    char buffer[4096];
    // Only the first poll waits, up to waitMs; after that the loop takes just what is already
    // there. With 5 ms it also serves as the pause between two looks at the child.
    while (poll(&fd, 1, waitMs) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, static_cast<std::size_t>(n));
      waitMs = 0;
    }
    return true;
  };
  testsupport::Patience patience(timeoutMs);
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (!patience.Going(CpuTicks(pid))) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(master);
      return -1;
    }
    drain(5);
  }
  // Collects what was written between the last drain and the end of the child, and must come
  // before the terminal is closed.
  drain(0);
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* GameBinary() { return VARLO_GAME_BIN; }

const std::string& DemoFolder() {
  static const std::string folder = VARLO_E2E_DEMO_DIR;
  return folder;
}

bool MakeGameFolder(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(DemoFolder() + "/Data", ec)) return false;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::copy(DemoFolder(), folder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

bool MakeBareGameFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder + "/font", ec);
  // "ASC12.FNT": 96 glyphs of 12 rows.
  std::ofstream(folder + "/font/ASC12.FNT", std::ios::binary) << std::string(96 * 12, '\0');
  // The size check catches a font that could not be written or was cut short.
  return !ec && std::filesystem::file_size(folder + "/font/ASC12.FNT", ec) == 96 * 12;
}

bool OnlyFirstStart(const std::string& folder, const std::string& map) {
  const std::string path = folder + "/Net/Maps/" + map + "/" + map + ".mex";
  const std::string text = ReadFile(path);
  // ReadFile gives empty text for a file it cannot open, so this also covers a missing map.
  if (text.find("Pos01=") == std::string::npos) return false;
  std::string out;
  for (std::string line : Lines(text)) {
    const std::string key = line.substr(0, line.find('='));
    if (key == "Count" || key == "Red1" || key == "Red2" || key == "White1" || key == "White2") line = key + "=1";
    // Lines took the carriage returns off, so they are put back here on every line.
    out += line + "\r\n";
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  return static_cast<bool>(file);
}

bool RunMkgame(const std::string& folder) {
  const std::string command = std::string(VARLO_MKGAME_BIN) + " '" + folder + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string ReadGameFile(const std::string& folder, const std::string& name) {
  // The root is shared by the whole process: it is saved here and put back below, so a test's own
  // root survives the call.
  const std::string oldRoot = GameRoot();
  SetGameRoot(folder);
  TDataFile pack;
  pack.Open("\\Data\\NetRes.dat");
  TPackFile file;
  std::string bytes;
  if (file.Open(name, &pack) && file.Size() > 0) {
    bytes.resize(static_cast<std::size_t>(file.Size()));
    // Trims the buffer to the bytes actually read, should the read come up short.
    bytes.resize(file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  }
  file.Close();
  pack.Close();
  SetGameRoot(oldRoot);
  return bytes;
}

bool WaitForText(const std::string& path, const std::string& text, int timeoutMs,
                 const std::function<bool()>& over) {
  // A trace grows with whatever the game does: its growth is no progress
  // towards the text, and the bound is only scaled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::Scaled(timeoutMs));
  for (;;) {
    // Asked before the file is read: what was written before the end is seen.
    const bool ended = over && over();
    if (ReadFile(path).find(text) != std::string::npos) return true;
    if (ended || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::uint64_t CpuTicks(pid_t pid) {
  // /proc/PID/stat: the command in parentheses, then the fields from the
  // state on; utime and stime are the 14th and 15th of the whole line.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The last parenthesis is searched for because the command may itself contain one: in "7 (a) b)
  // S 1" the fields start at "S".
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream in(stat.substr(close + 1));
  std::string field;
  std::uint64_t user = 0, system = 0;
  // Skips fields 3 to 13, eleven in all, which leaves the stream just before utime.
  for (int i = 3; i <= 13 && in >> field; ++i) {
  }
  in >> user >> system;
  return user + system;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const auto& line : lines) {
    // A line satisfies at most one wanted entry, so an entry listed twice needs two lines. An
    // empty list is always in order.
    if (next < wanted.size() && line == wanted[next]) ++next;
  }
  return next == wanted.size();
}

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace e2e
