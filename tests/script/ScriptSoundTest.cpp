// Sound commands on the headless mixer: PlaySound's own sound object,
// music started and stopped, and the data directory PlaySound leaves.
#include <string>
#include <vector>

#include "gamedata/MapWriter.h"
#include "media/Music.h"
#include "media/SoundFixture.h"
#include "media/WavList.h"
#include "platform/headless/HeadlessAudio.h"
#include "script/ScriptCommands.h"
#include "script/ScriptFixture.h"
#include "world/Map.h"

namespace scripttest {
namespace {

class SoundCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Option = TOption{};
    plat::headless::SetAudioFault(std::nullopt);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    dir_.Write("sound/hit.wav",
               gamedata::WaveBytes({}, soundtest::Bytes16(std::vector<std::int16_t>(22050, 9000))));
    dir_.Write("music/m.wav", gamedata::WaveBytes({}, soundtest::Bytes16(std::vector<std::int16_t>(44100, 5000))));
  }
  void TearDown() override {
    BgMusic.Free();
    BgMusic.SetFileName("");
    DSRelease();
    ScriptTest::TearDown();
  }
};

TEST_F(SoundCommands, PlaySoundPlaysOnceThroughItsOwnSoundObject) {
  RunText("PlaySound(\"hit.wav\");");
  const TDXWavList* sound = ScriptSoundObject();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->Voice(0), nullptr);
  EXPECT_NE(sound->Voice(0)->Status() & plat::kAudioPlaying, 0u);
  EXPECT_EQ(sound->Voice(0)->Status() & plat::kAudioLooping, 0u);
  EXPECT_EQ(sound->Voice(0)->Pan(), 0);
  EXPECT_EQ(sound->Voice(0)->Volume(), 0);
  const soundtest::Heard heard = soundtest::Listen(512);
  EXPECT_NE(heard.left[100], 0);
  // A second play keeps the object; a second of sound ends by itself.
  RunText("PlaySound(\"hit.wav\");");
  EXPECT_EQ(ScriptSoundObject(), sound);
  soundtest::Listen(2 * 22050);
  EXPECT_EQ(sound->Voice(0)->Status() & plat::kAudioPlaying, 0u);
  EXPECT_EQ(GetDataDir(), "\\sound\\");
}

TEST_F(SoundCommands, MusicStartsAndStops) {
  RunText("PlayMusic(\"m.wav\");");
  EXPECT_EQ(BgMusic.Name(), "m.wav");
  const auto* player = dynamic_cast<const TWAVEMusic*>(BgMusic.Player());
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->Buffer(), nullptr);
  EXPECT_NE(player->Buffer()->Status() & plat::kAudioPlaying, 0u);
  RunText("StopMusic;");
  EXPECT_EQ(BgMusic.Name(), "");
  EXPECT_EQ(player->Buffer()->Status() & plat::kAudioPlaying, 0u);
  // A refused name leaves the music alone.
  RunText("PlayMusic(\"m.wav\"); PlayMusic(\"..\\\\m.wav\"); PlayMusic;");
  EXPECT_EQ(BgMusic.Name(), "m.wav");
  EXPECT_TRUE(Logged("PlayMusic refused"));
}

TEST_F(SoundCommands, RunScriptAfterPlaySoundFindsItsSibling) {
  // A map script, a decoy in "\sound" and one of the same name in Common.
  dir_.Write("Net/Maps/t/t.map", gamedata::WriteMapFile(EmptySpec()));
  ASSERT_EQ(Map.Init(), 1);
  ASSERT_EQ(Map.Load("t.map"), 1);
  dir_.Write("Script/Map/t/a.txt", "PlaySound(\"hit.wav\"); RunScript(\"b.txt\");");
  dir_.Write("Script/Map/t/b.txt", "$r = 1;");
  dir_.Write("sound/b.txt", "$r = 2;");
  WriteScript("b.txt", "$r = 3;");
  WriteScript("c.txt", "$s = 4;");
  Script.SetMapDir();
  ASSERT_EQ(Script.Run("a.txt"), 1);
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
  // Without a sibling, Common.
  dir_.Write("Script/Map/t/d.txt", "PlayMusic(\"m.wav\"); RunScript(\"c.txt\");");
  Script.SetMapDir();
  ASSERT_EQ(Script.Run("d.txt"), 1);
  Frames(2);
  EXPECT_EQ(VarOnDisk("s"), "4");
  // A missing file ends the script.
  ResetInterpreter();
  RunText("RunScript(\"none.txt\"); $t = 5;");
  EXPECT_EQ(VarOnDisk("t"), "");
  EXPECT_EQ(Script.State, ScriptState::Idle);
}

}  // namespace
}  // namespace scripttest
