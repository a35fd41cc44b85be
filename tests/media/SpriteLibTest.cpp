// The image, sprite and shadow libraries: sharing by data path, deferred and
// immediate loading of good and bad files, anchoring, palettes and draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Blit.h"
#include "media/ImgLib.h"
#include "media/MpcLib.h"
#include "media/ShdLib.h"
#include "media/SpriteFixture.h"

namespace {

using gamedata::EncodeMpc;
using gamedata::EncodeShd;
using spritetest::BlockSet;
using spritetest::ShadowSet;

// One library behind the operations the sharing tests use.
struct Library {
  const char* name;
  int slots;            // handles 1..slots-1
  const char* fullLog;  // logged when no slot is free, "" for none
  // The leading dot is part of it, since file names are built by plain appending: "a" becomes
  // "a.mpc" or "a.shd".
  const char* ext;
  std::function<std::string(int frames)> file;
  // Gives a handle of 1 or more; 0 stands for a refused name.
  std::function<int(const std::string&)> load;
  std::function<void(int)> free;
  std::function<int(int)> count;
  // The slot's set is tested for null before it is asked, so a handle without a set answers false.
  std::function<bool(int)> loaded;
  std::function<void(int)> draw;
};

// Each test gets three new, empty libraries. They are made after the base SetUp, which has by then
// opened the display, pointed the file root at the temporary folder and reset the options.
class LibTest : public spritetest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    img_ = std::make_unique<TImgLib>();
    mpc_ = std::make_unique<TMpcLib>();
    shd_ = std::make_unique<TShdLib>();
  }

  // The lambdas capture the fixture and not the libraries, so the list may not outlive the test.
  // Tests that run over this list check one contract three times; what differs between the
  // libraries is held as data (slot count, log text, extension).
  std::vector<Library> Libraries() {
    return {
        {"image", TImgLib::kSlots, "TImgLib::Load(%s) Fail", ".mpc",
         [](int n) { return EncodeMpc(BlockSet(n)); }, [this](const std::string& s) { return img_->Load(s); },
         [this](int h) { img_->Free(h); }, [this](int h) { return img_->Count(h); },
         [this](int h) { return img_->Set(h) && img_->Set(h)->IsLoaded(); },
         [this](int h) { img_->Draw(h, 10, 10, 0); }},
        {"sprite", TMpcLib::kSlots, "", ".mpc", [](int n) { return EncodeMpc(BlockSet(n)); },
         [this](const std::string& s) { return mpc_->Load(s); }, [this](int h) { mpc_->Free(h); },
         [this](int h) { return mpc_->Count(h); }, [this](int h) { return mpc_->Set(h) && mpc_->Set(h)->IsLoaded(); },
         [this](int h) { mpc_->Draw(h, 10, 10, 0, 31); }},
        {"shadow", TShdLib::kSlots, "TShdLib::Load(%s) Fail", ".shd",
         [](int n) { return EncodeShd(ShadowSet(n)); }, [this](const std::string& s) { return shd_->Load(s); },
         [this](int h) { shd_->Free(h); }, [this](int h) { return shd_->Count(h); },
         [this](int h) { return shd_->Set(h) && shd_->Set(h)->IsLoaded(); },
         [this](int h) { shd_->Draw(h, 10, 10, 0); }},
    };
  }

  std::unique_ptr<TImgLib> img_;
  std::unique_ptr<TMpcLib> mpc_;
  std::unique_ptr<TShdLib> shd_;
};

// The same libraries serve the deferred and then the immediate round, so a round has to give back
// each slot it takes. The file names repeat as well, and a set left over from the first round
// would be shared by the second.
TEST_F(LibTest, FilesAreSharedByDataPathAndUnloadedByTheirLastUser) {
  for (const Library& lib : Libraries()) {
    for (int dynamic : {1, 0}) {
      SCOPED_TRACE(std::string(lib.name) + (dynamic ? " deferred" : " immediate"));
      Option.DynamicLoad = dynamic;
      const std::string a = std::string("a") + lib.ext, b = std::string("b") + lib.ext;
      dir_.Write("\\one\\" + a, lib.file(2));
      dir_.Write("\\two\\" + a, lib.file(2));
      dir_.Write("\\one\\" + b, lib.file(2));
      SetDataDir("\\one");
      const int h = lib.load(a);
      ASSERT_GE(h, 1);
      EXPECT_EQ(lib.load(a), h);
      // A leading backslash names the path from the game root, so the data directory is not put in
      // front a second time and both spellings meet in one slot.
      EXPECT_EQ(lib.load("\\one\\" + a), h);  // the same data path
      // Three loads, three users: the frees below take the count to 2, 1 and then 0.
      EXPECT_EQ(lib.count(h), 3);
      // With deferred loading it is the draw that reads the frames; without this step the next
      // check would fail in the first round.
      lib.draw(h);
      EXPECT_TRUE(lib.loaded(h));
      lib.free(h);
      lib.free(h);
      EXPECT_TRUE(lib.loaded(h));  // one user is left
      lib.free(h);
      EXPECT_EQ(lib.count(h), 0);
      EXPECT_FALSE(lib.loaded(h));
      lib.free(h);  // one free too many leaves the slot free
      EXPECT_EQ(lib.count(h), 0);

      // The free slot is found by no name and reused by the next one.
      const int again = lib.load(b);
      EXPECT_EQ(again, h);
      // One name under another data directory takes a slot of its own.
      SetDataDir("\\two");
      // Slot h is now held by \one\b, and \two\a matches no path in use, so a further slot is
      // needed.
      const int other = lib.load(a);
      EXPECT_NE(other, h);
      EXPECT_GE(other, 1);
      EXPECT_EQ(lib.load(""), 0);
      // Both slots go back before the next round, which loads the same paths again with the other
      // loading mode.
      lib.free(again);
      lib.free(other);
      // The log is cleared in SetUp and not between rounds, so a line from an earlier round or
      // library would also show up here. The empty name is refused without a line too.
      EXPECT_EQ(DebugLogText(), "");
    }
  }
}

// Slots are handed out from the lowest free one, so file i lands in slot i. That is what lets the
// end of the test expect file 42 under handle 42.
TEST_F(LibTest, AFullLibraryRefusesNewNamesAndStillSharesKnownOnes) {
  Option.DynamicLoad = 0;
  for (const Library& lib : Libraries()) {
    SCOPED_TRACE(lib.name);
    const std::string bytes = lib.file(1);
    // Counting starts at 1 because 0 is the answer for failure and is not a slot to be given out.
    for (int i = 1; i < lib.slots; ++i) {
      const std::string name = "\\full\\" + std::to_string(i) + lib.ext;
      dir_.Write(name, bytes);
      ASSERT_EQ(lib.load(name), i);
    }
    // This file exists and is well formed, so the lack of a free slot is the sole reason left for
    // refusing it.
    dir_.Write(std::string("\\full\\more") + lib.ext, bytes);
    DebugLogClear();
    const std::string more = std::string("\\full\\more") + lib.ext;
    EXPECT_EQ(lib.load(more), 0);
    std::string log = lib.fullLog;
    // Builds the expected line from the pattern, for instance "TImgLib::Load(\full\more.mpc) Fail"
    // and a line end. The sprite library has an empty pattern, which must stay empty: it refuses
    // without a word.
    if (!log.empty()) log = log.replace(log.find("%s"), 2, more) + "\r\n";
    EXPECT_EQ(DebugLogText(), log);
    // A known path is looked up before a free slot is needed, so it still succeeds here and gets
    // its second user.
    EXPECT_EQ(lib.load(std::string("\\full\\42") + lib.ext), 42);
    EXPECT_EQ(lib.count(42), 2);
  }
}

TEST_F(LibTest, HandlesOutsideTheSlotsAreIgnored) {
  for (const Library& lib : Libraries()) {
    // Zero, a negative, the first number past the end and one far past it, then 7, which is a
    // valid slot that nothing was loaded into. Freeing that one must not push its count below 0.
    for (int h : {0, -1, lib.slots, 1000, 7}) {
      SCOPED_TRACE(std::string(lib.name) + " " + std::to_string(h));
      EXPECT_EQ(Drawn([&] { lib.draw(h); }), WvRect{});
      lib.free(h);
      EXPECT_EQ(lib.count(h), 0);
    }
  }
  for (int h : {0, -1, 200}) {
    EXPECT_EQ(img_->GetFrameCount(h), 0);
    EXPECT_EQ(img_->GetDirections(h), 0);
    EXPECT_EQ(img_->GetFramesPerDirection(h), 1);
    EXPECT_EQ(img_->GetInterval(h), 1);
    EXPECT_EQ(mpc_->GetFrameCount(h), 0);
    EXPECT_EQ(mpc_->GetDirections(h), 0);
    // The sprite library answers 0 for a handle outside its slots, but 1 for a valid slot that was
    // never used (150 in a later test). The image library answers 1 in both cases.
    EXPECT_EQ(mpc_->GetFramesPerDirection(h), 0);
    EXPECT_EQ(mpc_->GetInterval(h), 1);
    EXPECT_EQ(mpc_->GetHeight(h), 0);
  }
}

// The three ways a file goes wrong: missing, foreign, damaged in its body
// (here a frame that claims more rows than the file holds).
struct BadFile {
  // Used in the trace text, and its first four letters also go into the names of the shadow files.
  const char* what;
  // False leaves the file off the disk, and then the foreign flag plays no part.
  bool write;
  // Picks the kind of damage: a wrong first byte, or a cut-off end.
  bool foreign;
  const char* why;  // what its failure line says was wrong ("": nothing is said)
};
// The case table of the image and sprite test picks these by position, so their order matters. The
// reasons are worded for sprite files; the shadow test puts its own text in place of the foreign
// one.
const BadFile kBadFiles[] = {{"missing", false, false, ""},
                             {"wrong magic", true, true, ": not a sprite file (no \"MPC\" at its start)"},
                             {"damaged body", true, false, ": a frame that does not decode"}};

// Works on its own copy of the bytes, which must number at least three, or the shortened size
// would wrap around.
std::string Damage(std::string bytes, bool foreign) {
  if (foreign) {
    // One changed byte spoils the magic while all the rest stays intact, so the check of the
    // file's start is what has to refuse it.
    bytes[0] = 'X';
  } else {
    // The head stays whole, so a deferred load accepts the file and the damage comes to light when
    // the frames are decoded.
    bytes.resize(bytes.size() - 3);  // the last frame's rows run past the end
  }
  return bytes;
}

// Runs six cases on each of two libraries. The log is read twice, after the load and after three
// draws, which pins down both when a failure is reported and that it is not reported again.
TEST_F(LibTest, BadImageAndSpriteFilesDeferredOrNotLogOnceAndNeverRetry) {
  struct Case {
    BadFile file;
    int dynamic;
    bool handle;         // a handle is given
    bool logsAtLoad;     // the set's failure line at Load
    bool logsAtDraw;     // the set's failure line at the first draw
  };
  // A file that is there and is refused is named at once, deferred or not;
  // a missing one only by a full load.
  const Case cases[] = {
      {kBadFiles[0], 1, false, false, false}, {kBadFiles[0], 0, false, true, false},
      {kBadFiles[1], 1, false, true, false},  {kBadFiles[1], 0, false, true, false},
      {kBadFiles[2], 1, true, false, true},   {kBadFiles[2], 0, false, true, false},
  };
  struct Lib {
    const char* kind;
    // The image library adds a second line when it gives no handle; the sprite library leaves it
    // at the set's line.
    bool logsItsOwnLine;
    std::function<int(const std::string&)> load;
    std::function<void(int)> draw;
  };
  const Lib libs[] = {
      {"ImgList", true, [this](const std::string& s) { return img_->Load(s); },
       [this](int h) { img_->Draw(h, 0, 0, 1); }},
      {"MpcList", false, [this](const std::string& s) { return mpc_->Load(s); },
       [this](int h) { mpc_->Draw(h, 0, 0, 1, 31); }},
  };
  // Numbers the files bad1 to bad12 across both libraries, so no case meets a path that an earlier
  // one has already loaded.
  int n = 0;
  for (const Lib& lib : libs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lib.kind) + " " + c.file.what + (c.dynamic ? " deferred" : " immediate"));
      Option.DynamicLoad = c.dynamic;
      const std::string name = "bad" + std::to_string(++n) + ".mpc";
      if (c.file.write) dir_.Write("\\ui\\" + name, Damage(EncodeMpc(BlockSet(2)), c.file.foreign));
      SetDataDir("\\ui");
      DebugLogClear();
      const int h = lib.load(name);
      EXPECT_EQ(h != 0, c.handle);
      const std::string setLine = std::string(lib.kind) + "::Load(\"\\ui\\" + name + "\") fail" + c.file.why + "\r\n";
      // This line carries the name as the caller gave it, without the data directory, and comes
      // after the set's own line. For a missing file with deferred loading it is the one line the
      // image library writes.
      const std::string libLine = lib.logsItsOwnLine && !h ? "TImgLib::Load(" + name + ") Fail\r\n" : "";
      EXPECT_EQ(DebugLogText(), (c.logsAtLoad ? setLine : "") + libLine);
      DebugLogClear();
      // For the damaged file under deferred loading, the first draw tries to read the frames and
      // fails; the other two must neither try again nor log. Where no handle was given, these are
      // draws of handle 0.
      for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Drawn([&] { lib.draw(h); }), WvRect{});
      EXPECT_EQ(DebugLogText(), c.logsAtDraw ? setLine : "");
    }
  }
}

// Unlike the other two libraries, this one gives a handle even for a missing or foreign file, so a
// caller cannot tell from the handle that the load failed.
TEST_F(LibTest, BadShadowFilesKeepTheirHandleLogOnceAndDrawNothing) {
  for (const BadFile& file : kBadFiles) {
    for (int dynamic : {1, 0}) {
      SCOPED_TRACE(std::string(file.what) + (dynamic ? " deferred" : " immediate"));
      Option.DynamicLoad = dynamic;
      // Gives names such as miss1.shd and wron0.shd, a separate path for each file and mode.
      const std::string name = std::string(file.what).substr(0, 4) + std::to_string(dynamic) + ".shd";
      if (file.write) dir_.Write("\\s\\" + name, Damage(EncodeShd(ShadowSet(2)), file.foreign));
      SetDataDir("\\s");
      DebugLogClear();
      const int h = shd_->Load(name);
      EXPECT_GE(h, 1);
      const std::string why = file.foreign ? ": not a shadow file (no \"SHD\" at its start)" : file.why;
      const std::string line = "ShdList::Load(\"\\s\\" + name + "\") fail" + why + "\r\n";
      // A deferred shadow load reports nothing at this point, not even a wrong magic, which the
      // image and sprite libraries name at once.
      EXPECT_EQ(DebugLogText(), dynamic ? "" : line);
      for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Drawn([&] { shd_->Draw(h, 0, 0, 1); }), WvRect{});
      // The log was not cleared after the load, so this is the sum of both steps: one line in
      // either mode, written by the first draw when deferred and by the load when not.
      EXPECT_EQ(DebugLogText(), line);
    }
  }
}

// Relies on the default options, under which loading is deferred. The unloaded state is checked
// before and after the getters, so none of them may trigger the full load.
TEST_F(LibTest, DeferredSetsAnswerTheirGettersFromTheHeadAlone) {
  gamedata::MpcSpec desc = BlockSet(16);
  desc.directions = 0;
  desc.interval = 0;
  // The frames are still 6 rows high, so an answer of 77 can come from the head alone.
  desc.height = 77;
  dir_.Write("\\a.mpc", EncodeMpc(desc));
  desc.directions = 4;
  desc.interval = 120;
  dir_.Write("\\b.mpc", EncodeMpc(desc));
  const int ia = img_->Load("\\a.mpc"), ib = img_->Load("\\b.mpc");
  const int ma = mpc_->Load("\\a.mpc"), mb = mpc_->Load("\\b.mpc");
  for (int h : {ia, ib}) EXPECT_FALSE(img_->Set(h)->IsLoaded());
  EXPECT_EQ(img_->GetFrameCount(ia), 16);
  EXPECT_EQ(img_->GetDirections(ia), 0);
  // With 0 directions there is nothing to divide by, and the answer is 1 and not the 16 frames.
  EXPECT_EQ(img_->GetFramesPerDirection(ia), 1);
  // An interval of 0 in the file is answered as 1.
  EXPECT_EQ(img_->GetInterval(ia), 1);
  // 16 frames over 4 directions.
  EXPECT_EQ(img_->GetFramesPerDirection(ib), 4);
  EXPECT_EQ(img_->GetInterval(ib), 120);
  EXPECT_EQ(mpc_->GetFramesPerDirection(ma), 1);
  EXPECT_EQ(mpc_->GetInterval(ma), 1);
  EXPECT_EQ(mpc_->GetFramesPerDirection(mb), 4);
  EXPECT_EQ(mpc_->GetDirections(mb), 4);
  EXPECT_EQ(mpc_->GetHeight(mb), 77);
  EXPECT_FALSE(mpc_->Set(mb)->IsLoaded());
}

TEST_F(LibTest, FramesPerDirectionOfFreedUnusedAndShortSets) {
  // One frame over eight directions: 1 / 8 rounds to 0.
  gamedata::MpcSpec one = BlockSet(1);
  one.directions = 8;
  dir_.Write("\\one.mpc", EncodeMpc(one));
  gamedata::MpcSpec four = BlockSet(8);
  four.directions = 4;
  dir_.Write("\\four.mpc", EncodeMpc(four));
  const int io = img_->Load("\\one.mpc"), mo = mpc_->Load("\\one.mpc");
  ASSERT_GE(io, 1);
  ASSERT_GE(mo, 1);
  EXPECT_EQ(img_->GetFramesPerDirection(io), 0);
  EXPECT_EQ(mpc_->GetFramesPerDirection(mo), 0);
  // A result of 0 frames per direction does not stop drawing: frame 0 exists and appears.
  EXPECT_NE(Drawn([&] { mpc_->Draw(mo, 100, 100, 0, 31); }), WvRect{});

  // A freed set keeps its directions and has no frames: 0 / 4.
  const int i4 = img_->Load("\\four.mpc"), m4 = mpc_->Load("\\four.mpc");
  // 8 frames over 4 directions, known from the head before anything is drawn.
  EXPECT_EQ(img_->GetFramesPerDirection(i4), 2);
  EXPECT_EQ(mpc_->GetFramesPerDirection(m4), 2);
  // Draws both sets so that their frames are loaded, and the frees that follow have something to
  // unload.
  Drawn([&] { img_->Draw(i4, 0, 0, 0); mpc_->Draw(m4, 0, 0, 0, 31); });
  img_->Free(i4);
  mpc_->Free(m4);
  EXPECT_EQ(img_->GetFramesPerDirection(i4), 0);
  EXPECT_EQ(mpc_->GetFramesPerDirection(m4), 0);

  // A valid slot never used: an empty set without directions answers 1.
  EXPECT_EQ(img_->GetFramesPerDirection(150), 1);
  EXPECT_EQ(mpc_->GetFramesPerDirection(150), 1);
}

TEST_F(LibTest, AnchoredDrawsCentreThePictureOnTheCellAndDropItsBottomEdge) {
  // The sprite library anchors by the drawn frame; a 96 x 80 frame on a
  // 64 x 32 tile with bottom offset 10, drawn at (100, 200).
  gamedata::MpcSpec desc = BlockSet(0);
  desc.bottom = 10;
  desc.frames = {spritetest::Block(96, 80, 1), spritetest::Block(20, 10, 2, 5, 7)};
  dir_.Write("\\m.mpc", EncodeMpc(desc));
  const int m = mpc_->Load("\\m.mpc");
  // x is 100 + (64 - 96) / 2 = 84 and y is 200 + 32 - 80 + 10 = 162; adding 96 and 80 gives the
  // far corner. The set itself claims 8 x 6, so the frame's own size is what counts.
  EXPECT_EQ(Drawn([&] { mpc_->Draw(m, 100, 200, 0, 31); }), (WvRect{84, 162, 180, 242}));
  EXPECT_EQ(Drawn([&] { mpc_->DrawAlpha(m, 100, 200, 0, 31); }), (WvRect{84, 162, 180, 242}));
  // Only the alpha draws add the frame's own offsets (here 5, 7).
  EXPECT_EQ(Drawn([&] { mpc_->Draw(m, 100, 200, 1, 31); }), (WvRect{122, 232, 142, 242}));
  EXPECT_EQ(Drawn([&] { mpc_->DrawAlpha(m, 100, 200, 1, 31); }), (WvRect{127, 239, 147, 249}));
  EXPECT_EQ(Drawn([&] { mpc_->DrawPixelAlpha(m, 100, 200, 1); }), (WvRect{127, 239, 147, 249}));
  // The outline reaches one pixel beyond the picture on each side, measured from (122, 232), so
  // the frame's offsets are left out here.
  EXPECT_EQ(Drawn([&] { mpc_->DrawOutline(m, 100, 200, 1); }), (WvRect{121, 231, 143, 243}));

  // The image and shadow libraries anchor by the set's size (here 96 x 80,
  // halved towards zero for an odd difference).
  desc.width = 97;
  desc.height = 80;
  dir_.Write("\\i.mpc", EncodeMpc(desc));
  const int i = img_->Load("\\i.mpc");
  int x = 100, y = 200;
  img_->GetAnchor(i, x, y);
  // With a width of 97 the difference is -33, and half of it is -16 in whole numbers: 100 - 16 =
  // 84. Rounding down would give 83.
  EXPECT_EQ(x, 84);
  EXPECT_EQ(y, 162);
  // The 20 x 10 frame starts at the set's anchor and is not centred by its own size, unlike in the
  // sprite library.
  EXPECT_EQ(Drawn([&] { img_->DrawAnchored(i, 100, 200, 1); }), (WvRect{84, 162, 104, 172}));
  EXPECT_EQ(Drawn([&] { img_->Draw(i, 100, 200, 1); }), (WvRect{100, 200, 120, 210}));
  // Takes (100, 200) as it stands, without the anchor, and adds the frame's offsets 5 and 7.
  EXPECT_EQ(Drawn([&] { img_->DrawAlpha(i, 100, 200, 1); }), (WvRect{105, 207, 125, 217}));

  gamedata::ShdSpec shadow;
  shadow.width = 96;
  shadow.height = 80;
  shadow.bottom = 10;
  shadow.frames = {gamedata::EncodeShadowFrame(4, 2, std::vector<bool>(8, true), 3, 1)};
  dir_.Write("\\s.shd", EncodeShd(shadow));
  const int s = shd_->Load("\\s.shd");
  DDClear(0xFFFF);
  shd_->Draw(s, 100, 200, 0);
  // The anchor is (84, 162) again, and the offsets 3 and 1 lead to (87, 163). The frame is 4 x 2,
  // so (90, 164) below is its last pixel and 91 lies outside. Halving white channel by channel
  // turns 31, 63, 31 into 15, 31, 15, which is 0x7BEF.
  EXPECT_EQ(Px(87, 163), 0x7BEF);  // white halved, at the anchor plus the offsets
  EXPECT_EQ(Px(86, 163), 0xFFFF);
  EXPECT_EQ(Px(90, 164), 0x7BEF);
  EXPECT_EQ(Px(91, 164), 0xFFFF);
}

TEST_F(LibTest, ShadowsFollowTheShadowOptionAtEveryDraw) {
  dir_.Write("\\s.shd", EncodeShd(ShadowSet(1, 64, 32)));
  const int s = shd_->Load("\\s.shd");
  // Goes there and back on one loaded set, so a mode remembered from the load or from the first
  // draw would fail.
  for (int trans : {1, 0, 1}) {
    SCOPED_TRACE(trans);
    Option.ShadowTrans = trans;
    DDClear(0xFFFF);
    shd_->Draw(s, 0, 0, 0);
    // Without translucency the shadow is solid black.
    EXPECT_EQ(Px(10, 10), trans ? 0x7BEF : 0x0000);
  }
  EXPECT_EQ(Drawn([&] { shd_->Draw(s, 0, 0, 1); }), WvRect{});
  EXPECT_EQ(Drawn([&] { shd_->Draw(s, 0, 0, -1); }), WvRect{});
}

// The block is as large as a tile, so anchoring at (0, 0) leaves it in place and pixel (0, 0)
// shows its colour.
TEST_F(LibTest, BrightnessPicksOneOfThirtyTwoPalettesAndOutOfRangeMeansFull) {
  dir_.Write("\\m.mpc", EncodeMpc(BlockSet(1, 64, 32)));
  const int m = mpc_->Load("\\m.mpc");
  struct Case {
    int brightness, palette;
  };
  for (const Case& c : {Case{31, 31}, Case{40, 31}, Case{-1, 31}, Case{0, 0}, Case{15, 15}}) {
    SCOPED_TRACE(c.brightness);
    DDClear(0);
    mpc_->Draw(m, 0, 0, 0, c.brightness);
    // Palette b holds each colour times (b + 1) / 32. At 15 that is half, so (200, 100, 40)
    // becomes (100, 50, 20); at 0 a 32nd is left.
    EXPECT_EQ(Px(0, 0), Colour(1, c.palette));
  }
  EXPECT_EQ(mpc_->Set(m)->Palette(0)[1], DDRGB16(200 / 32, 100 / 32, 40 / 32));
  // The set has one frame, so 1 and -1 are both out of range and nothing is drawn.
  EXPECT_EQ(Drawn([&] { mpc_->Draw(m, 0, 0, 1, 31); }), WvRect{});
  EXPECT_EQ(Drawn([&] { mpc_->Draw(m, 0, 0, -1, 31); }), WvRect{});
}

// The expected rows follow one rule: the step is level / 10 in whole numbers, and entry k is the
// level minus k steps, but not below 0. Level 31 steps by 3 and reaches 1 at k = 10; k = 11 would
// be -2 and is held at 0. Levels under 10 have step 0 and stay flat.
TEST_F(LibTest, TheLitTableStepsDownFromTheLevelAndStopsAtPaletteZero) {
  dir_.Write("\\m.mpc", EncodeMpc(BlockSet(1, 64, 32)));
  const int m = mpc_->Load("\\m.mpc");
  // Under deferred loading this draw is what fills in the palettes compared below.
  mpc_->Draw(m, 0, 0, 0, 31);
  TMpcList& set = *mpc_->Set(m);
  struct Case {
    int level;
    std::array<int, 12> palettes;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {5, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
      {9, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
      {10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
      {19, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8}},
      {20, {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0}},
      {31, {31, 28, 25, 22, 19, 16, 13, 10, 7, 4, 1, 0}},
      {40, {31, 28, 25, 22, 19, 16, 13, 10, 7, 4, 1, 0}},
      {-1, {31, 28, 25, 22, 19, 16, 13, 10, 7, 4, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The conversion turns -1 into a huge unsigned number, so it is out of range on the same side
    // as 40 and also counts as 31.
    const std::uint16_t* const* table = set.LitTable(static_cast<std::uint32_t>(c.level));
    // Compares addresses, not colours: the table must point at the set's own palettes.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(table[k], set.Palette(static_cast<std::uint32_t>(c.palettes[k]))) << k;
  }

  // Through a mask: value 0 leaves the pixel, value v draws entry v - 1.
  std::vector<std::uint8_t> mask(640 * 480, 0);
  // Pixel x of the top row gets mask value x, from 0 to 12, which covers the untouched case and
  // all twelve entries in one draw.
  for (int x = 0; x < 13; ++x) mask[x] = static_cast<std::uint8_t>(x);
  DDClear(0x1234);
  mpc_->DrawLit(m, 0, 0, 0, 31, mask.data());  // anchored: a 64 x 32 frame on its own cell
  EXPECT_EQ(Px(0, 0), 0x1234);
  EXPECT_EQ(Px(1, 0), Colour(1, 31));
  // Mask value 2 picks entry 1 of the table for level 31, which is palette 28; value 12 below
  // picks entry 11, which is palette 0.
  EXPECT_EQ(Px(2, 0), Colour(1, 28));
  EXPECT_EQ(Px(12, 0), Colour(1, 0));
  EXPECT_EQ(Px(13, 0), 0x1234);
  // Without a mask (the visibility has none without sectors) nothing is drawn.
  EXPECT_EQ(Drawn([&] { mpc_->DrawLit(m, 0, 0, 0, 31, nullptr); }), WvRect{});
}

// Both loads give the same slot and so the same palette: colours set through one user show in what
// the other draws.
TEST_F(LibTest, ImagePalettesScaleForEveryUserOfTheFileUntilSetBack) {
  dir_.Write("\\i.mpc", EncodeMpc(BlockSet(1)));
  const int a = img_->Load("\\i.mpc");
  const int b = img_->Load("\\i.mpc");
  img_->SetColor(a, 128, 256, 0, 16);  // not loaded yet: no colours to scale
  // Loads the set and shows the file's colours, so the call made before loading was not kept for
  // later.
  img_->Draw(b, 0, 0, 0);
  EXPECT_EQ(Px(0, 0), Colour(1));
  img_->SetColor(a, 128, 256, 0, 16);
  DDClear(0);
  img_->Draw(b, 0, 0, 0);
  // Each channel is scaled by its own factor out of 256 and by a common one out of 32. Red is 200
  // * 128 / 256 * 16 / 32 = 50, green is 100 * 16 / 32 = 50 and blue is 0.
  EXPECT_EQ(Px(0, 0), DDRGB16(200 * 128 * 16 / 256 / 32, 100 * 256 * 16 / 256 / 32, 0));
  // Full factors bring back blue, which had just been 0, so scaling must start from the file's
  // colours and not from the last result.
  img_->SetColor(a, 256, 256, 256, 32);
  img_->Draw(b, 0, 0, 0);
  EXPECT_EQ(Px(0, 0), Colour(1));
  // Values beyond the ranges are held to them.
  img_->SetColor(a, 1000, -5, 256, 99);
  img_->Draw(b, 0, 0, 0);
  EXPECT_EQ(Px(0, 0), DDRGB16(200, 0, 40));
}

TEST_F(LibTest, PerPixelAlphaComesFromEachColoursLuminanceAndBlackVanishes) {
  gamedata::MpcSpec desc = BlockSet(0);
  desc.palette = {{0, 0, 0}, {255, 255, 255}, {100, 100, 100}};
  std::vector<int> cells = {0, 1, 2, 2, 3};  // index 3 lies beyond the colours
  desc.frames = {gamedata::EncodeSpriteFrame(5, 1, cells)};
  dir_.Write("\\i.mpc", EncodeMpc(desc));
  const int i = img_->Load("\\i.mpc");
  DDClear(0x0000);
  img_->DrawPixelAlpha(i, 0, 0, 0);
  // The alpha sits in the top byte of the entry, and a grey of 100 has luminance 100. The draw
  // before it has loaded the set, so the palette is there to read.
  EXPECT_EQ(img_->Set(i)->File().SourcePalette()[2] >> 24, 100u);
  EXPECT_EQ(Px(0, 0), 0x0000);                                       // black: luminance 0
  // The top five bits of 255 give a weight of 31 out of 32. The mask keeps green in the upper half
  // word and red and blue in the lower, so the channels can be blended in one multiplication
  // without running into each other.
  EXPECT_EQ(Px(1, 0), BlendPixel(0xFFFF, 0x0000, 31, 0x07E0F81F));  // white: 31/32, never whole
  EXPECT_EQ(Px(4, 0), 0x0000);                                       // no colour: black and clear
  img_->Draw(i, 0, 1, 0);
  EXPECT_EQ(Px(4, 1), 0x0000);
}

}  // namespace
