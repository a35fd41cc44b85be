// A player whose own figure file ("\Net\Player\Player0.ini", the class the
// lobby road plays) holds no record is not seated as a figure of defaults,
// which shows nothing but a name walking about: the file is refused and
// named once, and the game shows what it shows for a figure file that is
// not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/Headless.h"
#include "e2e/Lobby.h"
#include "e2e/TitleFrame.h"
#include "gamedata/GameTree.h"
#include "support/TestSupport.h"

namespace {

// The arena entered as the host, on its first start, with the figure file
// as given (nothing: no file), and the game's first screen once it stands.
struct Entered {
  e2e::Frame shot;
  std::string log;
};
Entered EnterWith(const std::string* figure) {
  Entered out;
  testsupport::TempDir dir;
  const std::string game = dir.path() + "/game";
  if (!e2e::MakeGameFolder(game) || !e2e::OnlyFirstStart(game, "arena")) return out;
  const std::string file = game + "/Net/Player/Player0.ini";
  std::filesystem::remove(file);
  if (figure) gamedata::WriteFile(game, "\\Net\\Player\\Player0.ini", *figure);
  const std::string shot = dir.path() + "/game.bmp";
  const std::string script = "0 instance e2e-own-figure\n0 deadline 4000\n" + e2e::EnterGame(game) + "30 screenshot " +
                             shot + "\n31 quit\n";
  if (e2e::RunGame(game, script) != 0) return out;
  out.shot = e2e::ReadShot(shot);
  out.log = e2e::ReadFile(game + "/debug.txt");
  return out;
}

TEST(OwnFigure, APlayerWhoseOwnFigureFileIsRefusedSeesWhatAFigureFileNotThereShows) {
  const Entered missing = EnterWith(nullptr);
  ASSERT_EQ(missing.shot.size(), 640u * 480u) << missing.log;
  EXPECT_EQ(e2e::Count(missing.log, "TPlayer::Load() Failed\r\n"), 1) << missing.log;
  // The file as the demo has it seats a figure that shows.
  const std::string whole = e2e::ReadGameFile(e2e::DemoFolder(), "\\Net\\Player\\Player0.ini");
  const Entered seated = EnterWith(&whole);
  ASSERT_EQ(seated.shot.size(), missing.shot.size()) << seated.log;
  EXPECT_NE(seated.shot, missing.shot);
  EXPECT_EQ(seated.log.find("TPlayer::Load() Failed"), std::string::npos) << seated.log;

  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {"of no bytes", "", "empty"},
      {"of zero bytes", std::string(64, '\0'), "holds no [section]"},
      {"of 0xFF bytes", std::string(64, '\xFF'), "holds no [section]"},
      {"without a section", whole.substr(whole.find('\n') + 1), "holds no [section]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Entered refused = EnterWith(&c.bytes);
    ASSERT_EQ(refused.shot.size(), missing.shot.size()) << refused.log;
    EXPECT_TRUE(refused.shot == missing.shot) << "the screen differs from the one without a figure file";
    EXPECT_EQ(e2e::Count(refused.log, std::string("File \"\\Net\\Player\\Player0.ini\" refused: ") + c.why + "\r\n"), 1)
        << refused.log;
    EXPECT_EQ(e2e::Count(refused.log, "TPlayer::Load() Failed\r\n"), 1) << refused.log;
  }
}

}  // namespace
