// What the lobby widget tests share: a game folder, an open 640x480 5-6-5
// display locked for drawing, a manual clock, a 16-dot font whose glyphs are
// solid blocks (so a text shows as blocks of 8 or 16 by 16 pixels), layout
// and image writers, and the screen's way of handing the queue to a tree.
// The image and wave libraries, the queue and the shifted-keys flag are
// emptied after every test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "frontend/NkWindow.h"
#include "gamedata/IniText.h"
#include "gamedata/SpriteFileWriter.h"
#include "media/Font16.h"
#include "media/ImgLib.h"
#include "media/SpriteFixture.h"
#include "media/WavLib.h"
#include "net/Chat.h"
#include "support/TestSupport.h"

inline bool operator==(const WvMsg& a, const WvMsg& b) {
  return a.sender == b.sender && a.code == b.code && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

inline void PrintTo(const WvMsg& m, std::ostream* os) {
  *os << "{" << m.sender << ", " << m.code << ", " << m.p1 << ", " << m.p2 << ", " << m.p3 << "}";
}

namespace lobbytest {

using Keys = std::vector<std::pair<std::string, std::string>>;

// The INI text of one widget: section "Init" with the keys in order.
inline std::string Layout(const Keys& keys) {
  gamedata::IniText ini;
  ini.Section("Init");
  for (const auto& [k, v] : keys) ini.Key(k, v);
  return ini.Text();
}

inline WvMsg Msg(std::int32_t code, std::int32_t p1 = 0, std::int32_t p2 = 0, std::int32_t sender = 0) {
  return WvMsg{sender, code, p1, p2, 0};
}

// Frees every image still held and unloads every sound.
inline void EmptyLibraries() {
  for (int h = 1; h < TImgLib::kSlots; ++h) {
    while (ImgLib.Count(h) > 0) ImgLib.Free(h);
  }
  WavLib.UnloadAll();
}

class LobbyTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    EmptyLibraries();
    MessageQueue.Clear();
    Chat.SetShiftKeys(0);
    clock_->SetTick(1000);
    WriteSolidFont();
    ASSERT_EQ(Font16.Load(), 1);
    SetDataDir("");
    DebugLogClear();
  }

  void TearDown() override {
    EmptyLibraries();
    MessageQueue.Clear();
    Chat.SetShiftKeys(0);
    SpriteTest::TearDown();
  }

  void WriteSolidFont() {
    dir_.Write("\\font\\ASC16.FNT", std::string(4096, '\xFF'));
    dir_.Write("\\font\\HZK16.FNT", std::string(87 * 94 * 32, '\xFF'));
  }

  // A widget's file below the game folder.
  void WriteLayout(const std::string& name, const Keys& keys) { dir_.Write(name, Layout(keys)); }

  // A set of `frames` w x h blocks; frame n is palette colour 1 + n % 3.
  void WriteImage(const std::string& name, int frames, int w, int h, int interval = 50) {
    gamedata::MpcSpec spriteSet = spritetest::BlockSet(frames, w, h);
    spriteSet.interval = interval;
    dir_.Write(name, gamedata::EncodeMpc(spriteSet));
  }
  // One frame of w x h in palette colour `colour` (1..3).
  void WriteSolid(const std::string& name, int w, int h, int colour) {
    gamedata::MpcSpec spriteSet = spritetest::BlockSet(1, w, h);
    spriteSet.frames = {spritetest::Block(w, h, colour)};
    dir_.Write(name, gamedata::EncodeMpc(spriteSet));
  }

  // What the owning screen does with the queue in a frame: posts `input`,
  // then takes every message out in order (those that the widgets post on
  // the way included) and hands it to the tree. Returns what the widgets
  // posted, in order.
  static std::vector<WvMsg> Pump(NkWindow& tree, const WvMsg& input) {
    MessageQueue.Post(input.sender, input.code, input.p1, input.p2, input.p3);
    std::vector<WvMsg> posted;
    WvMsg m;
    bool first = true;
    for (int guard = 0; guard < 1000 && MessageQueue.Get(m); ++guard) {
      if (!first) posted.push_back(m);
      first = false;
      tree.HandleMessage(&m);
    }
    return posted;
  }
  // Only what one message makes the widgets post, not handed on.
  static std::vector<WvMsg> Posted(NkWindow& w, WvMsg input) {
    MessageQueue.Clear();
    w.HandleMessage(&input);
    std::vector<WvMsg> posted;
    WvMsg m;
    while (MessageQueue.Get(m)) posted.push_back(m);
    return posted;
  }

  static void LayoutAt(NkWindow& w, int x = 0, int y = 0) {
    const NkPoint origin{x, y};
    w.Layout(&origin);
  }

  testsupport::ScopedManualClock clock_;
};

}  // namespace lobbytest
