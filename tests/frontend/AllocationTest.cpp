// A lobby frame allocates nothing: a tree of every widget class is laid
// out, handed a frame's messages through the queue and drawn while the
// program's allocations are counted. Only AddString copies its text. The
// first frame is left out: the image library loads a file at its first
// draw.
#include <gtest/gtest.h>

#include <string>
#include <string>

#include "heap/HeapMeter.h"
#include "frontend/LobbyFixture.h"
#include "frontend/NkButton.h"
#include "frontend/NkEdit.h"
#include "frontend/NkImage.h"
#include "frontend/NkListBox.h"
#include "frontend/NkPicture.h"
#include "frontend/NkScrollBar.h"

namespace {

using lobbytest::Msg;
namespace C = WvMsgCode;

class LobbyAllocationTest : public lobbytest::LobbyTest {};

TEST_F(LobbyAllocationTest, AFrameOfEveryWidgetAllocatesNothing) {
  WriteImage("img.mpc", 2, 40, 40, 30);
  const lobbytest::Keys place = {{"Width", "40"}, {"Height", "40"}, {"Image", "img.mpc"}};
  const auto with = [&](const char* kind, lobbytest::Keys more) {
    lobbytest::Keys keys{{"Kind", kind}};
    keys.insert(keys.end(), place.begin(), place.end());
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  WriteLayout("window.ini", with("Window", {{"Width", "640"}, {"Height", "480"}}));
  WriteLayout("image.ini", with("Image", {{"Left", "100"}}));
  WriteLayout("button.ini", with("Button", {{"Left", "200"}, {"Caption", "OK"}}));
  WriteLayout("picture.ini", with("Picture", {{"Left", "300"}, {"Frame", "img.mpc"}}));
  WriteLayout("edit.ini", with("Edit", {{"Top", "100"}, {"Width", "300"}, {"CursorImage", "img.mpc"}}));
  WriteLayout("list.ini", with("ListBox", {{"Top", "200"}, {"Height", "100"}, {"ScrollBar", "bar.ini"}}));
  WriteLayout("bar.ini", with("ScrollBar", {{"Left", "60"}, {"Width", "16"}, {"Height", "100"}, {"Style", "1"},
                                            {"Max", "5"}, {"PageSize", "2"}, {"UpBtn", "up.ini"},
                                            {"DownBtn", "down.ini"}, {"SlideBtn", "slide.ini"}}));
  WriteLayout("up.ini", with("Button", {{"Width", "16"}, {"Height", "16"}}));
  WriteLayout("down.ini", with("Button", {{"Top", "84"}, {"Width", "16"}, {"Height", "16"}}));
  WriteLayout("slide.ini", with("Button", {{"Top", "16"}, {"Width", "16"}, {"Height", "20"}}));
  NkWindow window;
  NkImage image;
  NkButton button;
  NkPicture picture;
  NkEdit edit;
  NkListBox list;
  ASSERT_EQ(window.Init("window.ini"), 1);
  ASSERT_EQ(image.Init("image.ini"), 1);
  ASSERT_EQ(button.Init("button.ini"), 1);
  ASSERT_EQ(picture.Init("picture.ini"), 1);
  ASSERT_EQ(edit.Init("edit.ini"), 1);
  ASSERT_EQ(list.Init("list.ini"), 1);
  for (NkWindow* w : {static_cast<NkWindow*>(&image), static_cast<NkWindow*>(&button),
                      static_cast<NkWindow*>(&picture), static_cast<NkWindow*>(&edit), static_cast<NkWindow*>(&list)}) {
    window.AddChild(w);
  }
  for (int i = 0; i < 8; ++i) list.AddString("row");
  ASSERT_EQ(DebugLogText(), "");

  const WvMsg frame[] = {
      Msg(C::LButtonDown, 210, 10), Msg(C::LButtonHeld, 215, 12), Msg(C::LButtonUp, 210, 10),  // the button
      Msg(C::KeyDown, 30), Msg(C::KeyDown, 14),                                                // the name field
      Msg(C::LButtonDown, 20, 230), Msg(C::LButtonUp, 20, 230),                                // a row
      Msg(C::LButtonDown, 65, 290), Msg(C::LButtonUp, 65, 290),                                // the down arrow
      Msg(C::LButtonDown, 65, 270),                                                            // a page
      Msg(C::LButtonDown, 65, 220), Msg(C::LButtonHeld, 65, 240), Msg(C::LButtonUp, 65, 240),  // a drag
  };
  const auto run = [&] {
    LayoutAt(window);
    // The screen's drain, without the fixture's record of what was posted.
    for (const WvMsg& in : frame) {
      MessageQueue.Post(in.sender, in.code, in.p1, in.p2, in.p3);
      WvMsg m;
      while (MessageQueue.Get(m)) window.HandleMessage(&m);
    }
    edit.AppendText("b");
    window.Draw();
    clock_->AdvanceMs(33);
  };
  run();
  const long before = heapmeter::AllocationCount();
  for (int i = 0; i < 40; ++i) run();  // the caret blinks and the image animates meanwhile
  EXPECT_EQ(heapmeter::AllocationCount() - before, 0);
  EXPECT_EQ(std::string(edit.Text()), "DONDONbbbbbbbbbb");
  EXPECT_EQ(list.Selected(), 1);

  // AddString copies.
  const long beforeRow = heapmeter::AllocationCount();
  list.AddString("one more");
  EXPECT_GT(heapmeter::AllocationCount() - beforeRow, 0);
}

}  // namespace
