// A small map in a fresh game folder for the map-object tests, with the
// objects' calls into the player, scripts, messages and network, and their
// drawing, recorded; the clock is a manual one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "gamedata/MapWriter.h"
#include "gamedata/ObjWriter.h"
#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"
#include "media/SpriteFixture.h"
#include "support/TestSupport.h"
#include "world/Map.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Option.h"

namespace objtest {

using gamedata::ObjRecord;

// What the recorders saw, in order.
inline std::vector<std::string> g_calls;
// What the recording world answers.
struct Answers {
  int goods = 0;
  int artEntry = 0;  // the entry findArt gives, 0 unknown
  int artActive = 0;
  int artListFull = 0;
  bool host = true;
  int cellState = 1;
  int pixelState = 1;
};
inline Answers g_answers;

inline std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " | ") + p;
  return out;
}

inline void Record(std::string call) { g_calls.push_back(std::move(call)); }

// A map of 20 x 40 cells named "t.map" in "\Net\Maps\t\".
inline constexpr int kColumns = 20, kRows = 40;

class ObjTest : public testsupport::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Option = TOption{};
    clock_->SetTick(100000);
    savedWorld_ = ObjWorldTable();
    savedSteps_ = ObjDrawStepTable();
    g_calls.clear();
    g_answers = Answers{};
    ObjWorld& w = ObjWorldTable();
    w.goodsCount = [] { return g_answers.goods; };
    w.findArt = [](const char*) { return g_answers.artEntry; };
    w.artActive = [](int) { return g_answers.artActive; };
    w.artListFull = [] { return g_answers.artListFull; };
    w.learnArt = [](const char* f) { Record(std::string("learn ") + f); };
    w.showMessage = [](const char* t) { Record(std::string("message ") + t); };
    w.clearHover = [] { Record("hover cleared"); };
    w.runScript = [](int slot, const char* f) { Record("script " + std::to_string(slot) + " " + f); };
    w.isHost = [] { return g_answers.host; };
    w.requestObj = [](int slot) { Record("request " + std::to_string(slot)); };
    w.grantObjToSelf = [](int slot) { Record("grant " + std::to_string(slot)); };
    ObjDrawSteps& s = ObjDrawStepTable();
    s.sprite = [](int h, int x, int y, int f, int b) { Record(Draw("sprite", h, x, y, f) + " b" + std::to_string(b)); };
    s.fade = [](int h, int x, int y, int f, int b) {
      Record(Draw("fade", h, x, y, f) + " b" + std::to_string(b) + " alpha" + std::to_string(DDGetAlphaLevel()));
    };
    s.pixelAlpha = [](int h, int x, int y, int f) { Record(Draw("pixelalpha", h, x, y, f)); };
    s.outline = [](int h, int x, int y, int f) { Record(Draw("outline", h, x, y, f)); };
    s.shadow = [](int h, int x, int y, int f) { Record(Draw("shadow", h, x, y, f)); };
    s.cellState = [](int, int) { return g_answers.cellState; };
    s.pixelState = [](int, int) { return g_answers.pixelState; };

    ASSERT_EQ(Map.Init(), 1);
    WriteMap(gamedata::MapSpec{});
    ObjSet.Clear();
    DebugLogClear();
  }
  void TearDown() override {
    ObjSet.Clear();
    ObjWorldTable() = savedWorld_;
    ObjDrawStepTable() = savedSteps_;
    Map.Init();
    Option = TOption{};
    GameFolderTest::TearDown();
  }

  static std::string Draw(const char* what, int h, int x, int y, int f) {
    return std::string(what) + " h" + std::to_string(h) + " @" + std::to_string(x) + "," + std::to_string(y) + " f" +
           std::to_string(f);
  }

  // Writes and loads the test map; cells given in `desc` keep their flags
  // (an empty desc: all plain). The view shows the top-left of the map.
  void WriteMap(gamedata::MapSpec desc) {
    if (desc.cells.empty()) desc.Resize(kColumns, kRows);
    dir_.Write("\\Net\\Maps\\t\\t.map", gamedata::WriteMapFile(desc));
    ASSERT_EQ(Map.Load("t.map"), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    Map.SetView(0, 0);
  }

  // A resource "<name>.ini" naming "<name>.mpc" and "<name>.shd" in
  // "\mpc\object": `frames` frames per direction of w x h.
  void WriteRes(const std::string& name, int frames, int directions = 1, int w = 8, int h = 70,
                bool shadow = true) const {
    gamedata::MpcSpec desc = spritetest::BlockSet(frames * directions, w, h);
    desc.directions = directions;
    desc.interval = 50;
    dir_.Write("\\mpc\\object\\" + name + ".mpc", gamedata::EncodeMpc(desc));
    if (shadow) dir_.Write("\\mpc\\object\\" + name + ".shd", gamedata::EncodeShd(spritetest::ShadowSet(frames * directions, w, h)));
    dir_.Write("\\ini\\objres\\" + name + ".ini", gamedata::ObjResText(name + ".mpc", shadow ? name + ".shd" : ""));
  }

  void WriteTemplate(const std::string& name, const ObjRecord& record) const {
    dir_.Write("\\ini\\obj\\" + name, gamedata::ObjTemplateText(record));
  }

  void WriteObjFile(const std::string& name, const std::vector<ObjRecord>& records, long long count = -1) const {
    dir_.Write("\\Net\\Maps\\t\\" + name, gamedata::ObjSetText(records, count));
  }

  // A record of the given kind on a cell, with the resource "res".
  static ObjRecord At(int kind, int column, int row, const std::string& name = "", int type = 1) {
    ObjRecord r;
    r.ObjName = name;
    r.ObjFile = "res.ini";
    r.Kind = kind;
    r.Type = type;
    r.MapX = column;
    r.MapY = row;
    return r;
  }

  // Loads records from a fresh object file; the slots follow their order.
  void LoadRecords(const std::vector<ObjRecord>& records) {
    WriteObjFile("t.obj", records);
    ASSERT_EQ(ObjSet.LoadFromMap("t.obj"), 1);
  }

  // Runs the object updates for `frames` frames of `ms` each.
  void Frames(int frames, std::uint32_t ms = 33) {
    for (int i = 0; i < frames; ++i) {
      clock_->AdvanceMs(ms);
      ObjSet.Update();
    }
  }

  bool LogHas(const std::string& text) const { return DebugLogText().find(text) != std::string::npos; }

  testsupport::ScopedManualClock clock_;
  ObjWorld savedWorld_{};
  ObjDrawSteps savedSteps_{};
};

}  // namespace objtest
