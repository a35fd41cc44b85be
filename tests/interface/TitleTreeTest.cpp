// The title's tree as the title builds it: the picture's window with the
// three buttons as its children, fed with the mouse's messages, and its
// walks (layout, messages, painting) allocating nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "frontend/Title.h"
#include "gamedata/BitmapWriter.h"
#include "interface/WidgetFixture.h"

namespace {

std::atomic<long> g_allocations{0};

void* AllocateOrNull(std::size_t n) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}

void* Allocate(std::size_t n) {
  if (void* p = AllocateOrNull(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every allocation of this test program is counted (the over-aligned forms
// keep their own pairs).
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateOrNull(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

namespace C = WvMsgCode;
using widgettest::Msg;

class TitleTree : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    const std::string dir = "\\ini\\ui\\title\\";
    dir_.Write(dir + "Window.ini", Init().Key("Width", 640).Key("Height", 480).Text());
    dir_.Write("\\sound\\Hover.wav", gamedata::WaveBytes({}, std::string(22050 * 2, '\x10')));
    int top = 100;
    for (const char* name : {"InitBtn", "CreditBtn", "ExitBtn"}) {
      dir_.Write(std::string("\\mpc\\ui\\title\\") + name + ".mpc",
                 gamedata::EncodeMpc(spritetest::BlockSet(3, 40, 20)));
      dir_.Write(dir + name + ".ini", Init()
                                          .Key("Left", 100)
                                          .Key("Top", top)
                                          .Key("Width", 40)
                                          .Key("Height", 20)
                                          .Key("Image", std::string("\\mpc\\ui\\title\\") + name + ".mpc")
                                          .Key("Sound", "\\sound\\Hover.wav")
                                          .Key("Up", 0)
                                          .Key("Track", 1)
                                          .Key("Down", 2)
                                          .Text());
      top += 30;
    }
    dir_.Write("\\mpc\\ui\\title\\title.bmp",
               gamedata::EncodeBmp24(64, 48, std::vector<gamedata::Rgb>(64 * 48, gamedata::Rgb{0, 0, 255})));
    title_.Init();
    title_.Enter();
  }
  // The block frame (0..2) shown at (x, y), at the title's fade level 31;
  // -1 for anything else.
  int ShownFrame(int x, int y) {
    DDClear(0);
    title_.Window.Paint();
    for (int f = 0; f < 3; ++f) {
      const gamedata::Rgb& c = spritetest::kColours[static_cast<std::size_t>(1 + f)];
      const auto faded = [](int v) { return v * 255 * 31 / 256 / 32; };
      if (Px(x, y) == DDRGB16(faded(c.r), faded(c.g), faded(c.b))) return f;
    }
    return -1;
  }
  TWvTitle title_;
};

TEST_F(TitleTree, TheButtonsAreTheWindowsChildrenOverThePicture) {
  EXPECT_EQ(DebugLogText(), "");
  EXPECT_EQ(title_.Window.FirstChild, &title_.InitBtn);
  EXPECT_EQ(title_.InitBtn.Next, &title_.CreditBtn);
  EXPECT_EQ(title_.CreditBtn.Next, &title_.ExitBtn);
  EXPECT_EQ(title_.ExitBtn.Next, nullptr);
  title_.Window.Layout(0, 0);
  // Over InitBtn its track frame; pressed its down frame; the others up;
  // all at the fade level of the picture.
  title_.Window.Update(Msg(C::MouseMove, 110, 105));
  EXPECT_EQ(ShownFrame(100, 100), 1);
  EXPECT_EQ(Playing(title_.InitBtn.HoverSound), 1);
  title_.Window.Update(Msg(C::LButtonDown, 110, 105));
  EXPECT_EQ(Drain(), (std::vector<WvMsg>{{title_.InitBtn.Id, C::ButtonPressed, 0, 0, 0}}));
  EXPECT_EQ(ShownFrame(100, 100), 2);
  EXPECT_EQ(ShownFrame(100, 130), 0);
  // The picture lies under the buttons, at the title's fade level 31.
  EXPECT_EQ(Px(50, 20), DDRGB16(0, 0, 255 * 31 / 32));
}

TEST_F(TitleTree, LayoutMessagesAndPaintingAllocateNothing) {
  const WvMsg messages[] = {Msg(C::MouseMove, 110, 105), Msg(C::MouseRest, 110, 105), Msg(C::LButtonDown, 110, 105),
                            Msg(C::LButtonHeld, 111, 105), Msg(C::MouseMove, 115, 135), Msg(C::LButtonUp, 115, 135),
                            Msg(C::KeyDown, 28, 0),        Msg(C::MouseMove, 300, 300)};
  const auto frame = [&] {
    for (const WvMsg& m : messages) {
      title_.Window.Layout(0, 0);
      title_.Window.Update(m);
      title_.Window.Paint();
    }
    MessageQueue.Clear();
  };
  // The first round loads what the libraries defer to the first use.
  frame();
  const long before = g_allocations.load();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
