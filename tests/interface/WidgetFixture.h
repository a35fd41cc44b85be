// A game folder with the display locked and the sound device open, for the
// in-game widgets: layout files and small block images written into the
// folder, what the widgets posted, which block frame a point shows, and how
// many voices of a sound play.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/InputFixture.h"
#include "engine/Message.h"
#include "engine/MouseCursor.h"
#include "gamedata/IniText.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/WavWriter.h"
#include "media/DxSound.h"
#include "media/ImgLib.h"
#include "media/SpriteFixture.h"
#include "media/WavLib.h"
#include "platform/headless/HeadlessAudio.h"

namespace widgettest {

// The layout folder of the tests.
inline constexpr char kDir[] = "\\ini\\ui\\test";

inline WvMsg Msg(std::int32_t code, std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t sender = 0) {
  return WvMsg{sender, code, p1, p2, 0};
}

class WidgetTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    plat::headless::SetAudioFault(std::nullopt);
    ASSERT_EQ(DSInit(plat::kFormWindow), 1);
    MessageQueue.Clear();
    MouseCursor.dragIndex_ = 0;
    MouseCursor.dragKind_ = 0;
    SetDataDir(kDir);
  }
  void TearDown() override {
    // The widgets keep their handles for the program's life; the tests give
    // them back, so the next test's files of the same names load afresh.
    for (int h = 1; h < TImgLib::kSlots; ++h) {
      while (ImgLib.Count(h) > 0) ImgLib.Free(h);
    }
    WavLib.UnloadAll();
    DSRelease();
    MessageQueue.Clear();
    MouseCursor.dragIndex_ = 0;
    MouseCursor.dragKind_ = 0;
    SpriteTest::TearDown();
  }

  // A layout file "name" in the test folder, section "Init".
  void Layout(const std::string& name, gamedata::IniText ini) {
    dir_.Write(std::string(kDir) + "\\" + name, ini.Text());
  }
  static gamedata::IniText Init() {
    gamedata::IniText ini;
    ini.Section("Init");
    return ini;
  }

  // A block set in the test folder: frame n is a w x h block of colour
  // 1 + n % 3 (spritetest::BlockSet).
  void Blocks(const std::string& name, int frames, int w = 8, int h = 6) {
    dir_.Write(std::string(kDir) + "\\" + name, gamedata::EncodeMpc(spritetest::BlockSet(frames, w, h)));
  }
  // A mono sound of a second, long enough to keep playing during a test.
  void LongSound(const std::string& name) {
    dir_.Write(std::string(kDir) + "\\" + name,
               gamedata::WaveBytes({}, std::string(22050 * 2, '\x10')));
  }

  // The block frame (0..2) drawn at (x, y) after clearing the screen and
  // painting `root`; -1 for black.
  template <class Widget>
  int FrameAt(Widget& root, int x, int y) {
    DDClear(0);
    root.Paint();
    const std::uint16_t p = Px(x, y);
    for (int f = 0; f < 3; ++f) {
      if (p == Colour(1 + f)) return f;
    }
    return -1;
  }

  // Voices of the sound now playing: how often it was started.
  static int Playing(int h) {
    int n = 0;
    for (int v = 0; v < 3; ++v) n += WavLib.IsPlaying(h, v);
    return n;
  }

  static std::vector<WvMsg> Drain() {
    std::vector<WvMsg> out;
    WvMsg m;
    while (MessageQueue.Get(m)) out.push_back(m);
    return out;
  }
};

}  // namespace widgettest
