// A start that fails with a message says it where the player looks: on
// standard error, and in a window of its own when standard error is no
// terminal (a desktop's launcher shows none), which the headless build
// writes into its trace; from a terminal, the terminal alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/Headless.h"
#include "support/TestSupport.h"

namespace {

// The trace line of the window, the text's lines joined with "\n".
constexpr const char* kWindow = "failed start window [Varlo 2 Net] \"";

// The window's text as the trace holds it, its lines joined with blanks
// (wrapping breaks them at blanks); empty when no window showed.
std::string WindowText(const std::string& trace) {
  const std::size_t at = trace.find(kWindow);
  if (at == std::string::npos) return {};
  std::string text = trace.substr(at + std::string(kWindow).size());
  text = text.substr(0, text.find("\"\n"));
  for (std::size_t n = text.find("\\n"); n != std::string::npos; n = text.find("\\n", n)) text.replace(n, 2, " ");
  return text;
}

struct FailedStart {
  const char* what;
  void (*make)(const std::string& folder);
  std::string script;   // after the trace line
  std::string message;  // the first line on standard error, less "varlo2net: "
};

std::vector<FailedStart> FailedStarts() {
  return {
      {"a pack whose directory lists no files",
       [](const std::string& game) {
         ASSERT_TRUE(e2e::MakeGameFolder(game));
         std::ofstream(game + "/Data/NetRes.dat", std::ios::binary | std::ios::trunc) << std::string("WV\0\0", 4);
       },
       "", "is damaged (its directory lists no files)"},
      {"a folder that is no game folder", [](const std::string& game) { std::filesystem::create_directories(game); },
       "", "holds neither the resource pack (Data/NetRes.dat) nor the fonts"},
      {"a display without 16 bits", [](const std::string& game) { ASSERT_TRUE(e2e::MakeBareGameFolder(game)); },
       "0 bpp 32\n", "start-up failed; the debug log says:"},
  };
}

// A failed start's game folder in a folder of its own, made as the case
// says, with the script that starts the game there and its trace.
struct StartIn {
  testsupport::TempDir dir;
  std::string game = dir.path() + "/game";
  std::string trace = dir.path() + "/trace.txt";
  std::string script;
  explicit StartIn(const FailedStart& f) {
    f.make(game);
    script = "0 instance e2e-failed-start\n0 trace " + trace + "\n" + f.script;
  }
};

TEST(FailedStart, WithoutATerminalItsMessageShowsInAWindowOfItsOwn) {
  for (const FailedStart& f : FailedStarts()) {
    SCOPED_TRACE(f.what);
    const StartIn run(f);
    const std::string& trace = run.trace;
    e2e::Process p = e2e::StartGame(run.game, run.script);
    ASSERT_EQ(e2e::WaitFor(p, 30000), 1);
    const std::string err = e2e::ReadFile(p.stderrPath);
    const std::size_t said = err.find("varlo2net: ");
    ASSERT_NE(said, std::string::npos) << err;
    const std::string first = err.substr(said, err.find('\n', said) - said);
    ASSERT_TRUE(e2e::Has(first, f.message)) << err;
    // The window says what standard error says, and shows once.
    const std::string states = e2e::ReadFile(trace);
    EXPECT_EQ(e2e::Count(states, kWindow), 1) << states;
    EXPECT_EQ(WindowText(states).rfind(first.substr(std::string("varlo2net: ").size()), 0), 0u)
        << WindowText(states) << "\n" << err;
    // Shown while the game's own window, never shown, still stands: the
    // start ends once it is closed.
    const std::size_t shown = states.find(std::string("0 ") + kWindow);
    EXPECT_LT(states.find("0 window created \"Varlo 2 Net\" 640x480\n"), shown) << states;
    EXPECT_GT(states.find("0 window destroyed\n"), shown) << states;
    EXPECT_FALSE(e2e::Has(states, "window shown")) << states;
  }
}

TEST(FailedStart, FromATerminalItsMessageIsOnTheTerminalAlone) {
  for (const FailedStart& f : FailedStarts()) {
    SCOPED_TRACE(f.what);
    const StartIn run(f);
    const std::string& trace = run.trace;
    std::string output;
    ASSERT_EQ(e2e::RunGameOnTerminal(run.game, run.script, output), 1);
    EXPECT_TRUE(e2e::Has(output, "varlo2net: ")) << output;
    EXPECT_TRUE(e2e::Has(output, f.message)) << output;
    const std::string states = e2e::ReadFile(trace);
    EXPECT_FALSE(e2e::Has(states, kWindow)) << states;
    EXPECT_TRUE(e2e::Has(states, "window destroyed")) << states;
  }
}

// A start that does not fail shows no such window, with or without a
// terminal.
TEST(FailedStart, AStartThatGoesOnShowsNoWindow) {
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  ASSERT_TRUE(e2e::MakeBareGameFolder(game));
  const std::string trace = dir.path() + "/trace.txt";
  const std::string script = "0 instance e2e-started\n0 trace " + trace + "\n5 quit\n";
  ASSERT_EQ(e2e::RunGame(game, script), 0);
  EXPECT_FALSE(e2e::Has(e2e::ReadFile(trace), kWindow)) << e2e::ReadFile(trace);
  std::string output;
  ASSERT_EQ(e2e::RunGameOnTerminal(game, script, output), 0);
  EXPECT_FALSE(e2e::Has(e2e::ReadFile(trace), kWindow)) << e2e::ReadFile(trace);
  EXPECT_TRUE(e2e::Has(e2e::ReadFile(trace), " state 3\n")) << e2e::ReadFile(trace);
}

}  // namespace
