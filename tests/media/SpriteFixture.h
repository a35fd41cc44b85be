// A game folder and an open 640x480 5-6-5 display for the image, sprite
// and shadow libraries and the fonts, with default options and small sprite
// and shadow files made of solid blocks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DisplayFixture.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "support/TestSupport.h"
#include "world/Option.h"

namespace spritetest {

// Palette entry i of the test sets; entry 0 is black.
inline const std::vector<gamedata::Rgb> kColours = {{0, 0, 0}, {200, 100, 40}, {40, 200, 100}, {248, 252, 248}};

// A w x h frame of one palette index.
inline std::string Block(int w, int h, int index, int xOffset = 0, int yOffset = 0) {
  return gamedata::EncodeSpriteFrame(w, h, std::vector<int>(static_cast<std::size_t>(w) * h, index), xOffset, yOffset);
}

// A set of `frames` frames of w x h; frame n is a block of colour 1 + n % 3.
inline gamedata::MpcSpec BlockSet(int frames, int w = 8, int h = 6) {
  gamedata::MpcSpec desc;
  desc.width = w;
  desc.height = h;
  desc.directions = 1;
  desc.interval = 50;
  desc.palette = kColours;
  for (int n = 0; n < frames; ++n) desc.frames.push_back(Block(w, h, 1 + n % 3));
  return desc;
}

inline gamedata::ShdSpec ShadowSet(int frames, int w = 8, int h = 6) {
  gamedata::ShdSpec desc;
  desc.width = w;
  desc.height = h;
  for (int n = 0; n < frames; ++n) {
    desc.frames.push_back(gamedata::EncodeShadowFrame(w, h, std::vector<bool>(static_cast<std::size_t>(w) * h, true)));
  }
  return desc;
}

class SpriteTest : public testsupport::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    SetGameRoot(dir_.path());
    SetDataDir("");
    Option = TOption{};
    DebugLogClear();
    Lock();
  }
  void TearDown() override {
    Option = TOption{};
    SetDataDir("");
    SetGameRoot("");
    DisplayTest::TearDown();
  }

  // The pixel of palette entry i at brightness b (31: the file's colour).
  static std::uint16_t Colour(int i, int b = 31) {
    const gamedata::Rgb& c = kColours[static_cast<std::size_t>(i)];
    return DDRGB16(c.r * (b + 1) / 32, c.g * (b + 1) / 32, c.b * (b + 1) / 32);
  }

  // The smallest rectangle around the pixels that differ from `before`;
  // empty when none does.
  WvRect Changed(const std::vector<std::uint16_t>& before) {
    WvRect r{640, 480, 0, 0};
    const std::vector<std::uint16_t> now = Screen();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (now[static_cast<std::size_t>(y) * 640 + x] == before[static_cast<std::size_t>(y) * 640 + x]) continue;
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
      }
    }
    return r.right > r.left ? r : WvRect{};
  }
  // Changed() against a black screen, which it clears first.
  template <class Draw>
  WvRect Drawn(Draw&& draw) {
    DDClear(0);
    const std::vector<std::uint16_t> before = Screen();
    draw();
    return Changed(before);
  }

  testsupport::TempDir dir_;
};

}  // namespace spritetest
