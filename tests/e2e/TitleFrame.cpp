/*
 * Draws the title screen in the calling process and finds the cursor frame that makes it equal a
 * screenshot. RenderTitle opens the game folder and the display, draws picture, buttons and
 * cursor, copies the back buffer into a Frame and takes the display down again.
 * MatchingCursorFrame repeats that for one cursor frame after another and compares each result
 * with the shot. The game root, pack and display are shared by the whole process, so renders have
 * to run one at a time.
 */
#include "e2e/TitleFrame.h"

#include <string>

#include "e2e/Headless.h"
#include "engine/DataFile.h"
#include "engine/DxDraw.h"
#include "engine/Files.h"
#include "engine/WvBmp16.h"
#include "engine/WvBmp24.h"
#include "interface/TvTrackBtn.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"

namespace e2e {

namespace {

constexpr int kW = 640, kH = 480;
constexpr char kCursor[] = "\\mpc\\ui\\common\\mouse.mpc";

// The game folder and its pack for the life of the object.
class GameFiles {
 public:
  explicit GameFiles(const std::string& game) : oldRoot_(GameRoot()) {
    SetGameRoot(game);
    DataFile.Open("\\Data\\NetRes.dat");
  }
  ~GameFiles() {
    DataFile.Close();
    SetDataDir("");
    SetGameRoot(oldRoot_);
  }

 private:
  std::string oldRoot_;
};

}  // namespace

Frame RenderTitle(const std::string& game, const std::string& format, const TitleOverlay& overlay) {
  // Declared first and so destroyed last: the pack stays open until the images are freed and the
  // display is released.
  GameFiles files(game);
  plat::CreateMainWindow("e2e", kW, kH);
  plat::headless::HandleDisplayCommand({"format", format});
  DDSetDisplayConfig(kDDModeFullScreen, kW, kH);
  Frame out;
  if (DDInit(plat::kFormWindow) != 1) return out;
  DDSetClipRect(WvRect{0, 0, kW, kH});
  WvBmp16 title;
  title.LoadBmp("\\mpc\\ui\\title\\title.bmp");
  title.SetAlpha(overlay.fade);
  // The buttons through the widgets, from the title's layout files.
  TvTrackBtn buttons[3];
  if (overlay.plaques) {
    SetDataDir("\\ini\\ui\\title");
    for (int i = 0; i < 3; ++i) {
      buttons[i].Init((std::string(kTitleButtons[i]) + ".ini").c_str());
      buttons[i].SetFade(overlay.fade);
      buttons[i].Layout(0, 0);
      // An index of -1 equals no button, so by default all three are drawn up and unlit.
      buttons[i].Hovered = overlay.hovered == i;
      buttons[i].ShownDown = overlay.pressed == i;
    }
  }
  const int cursor = overlay.cursorFrame >= 0 ? ImgLib.Load(kCursor) : 0;
  if (DDLockBackBuf()) {
    DDClear(0);
    title.Draw(0, 0);
    for (TvTrackBtn& b : buttons) b.Paint();
    // Drawn last, so that the cursor lies over the buttons as well as the picture.
    ImgLib.Draw(cursor, overlay.cursorX, overlay.cursorY, overlay.cursorFrame);
    const DDSurface s = DDGetDrawSurface();
    // Green has six bits in 565 and five in 555, which moves the red mask as well; blue is 0x001F
    // in both. A format other than "565" is read as 555.
    const std::uint32_t red = format == "565" ? 0xF800 : 0x7C00, green = format == "565" ? 0x07E0 : 0x03E0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Rows are stride pixels apart, which need not equal the visible width.
        const std::uint16_t p = s.pixels[y * s.stride + x];
        out.push_back({plat::headless::ExpandChannel(p, red), plat::headless::ExpandChannel(p, green),
                       plat::headless::ExpandChannel(p, 0x001F)});
      }
    }
    DDUnlockBackBuf();
  }
  // Unloaded, so the next render builds the palettes in its own format.
  ImgLib.Free(cursor);
  for (TvTrackBtn& b : buttons) {
    ImgLib.Free(b.Image);
    WavLib.Free(b.HoverSound);
  }
  DDRelease();
  plat::headless::ResetDisplay();
  return out;
}

Frame ReadShot(const std::string& path) {
  const std::string bytes = ReadFile(path);
  WvBmp24 bmp;
  Frame out;
  if (!bmp.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) || bmp.Width() != kW ||
      bmp.Height() != kH) {
    return out;
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      Rgb8 p;
      bmp.GetPixel(x, y, p.r, p.g, p.b);
      out.push_back(p);
    }
  }
  return out;
}

int CursorFrames(const std::string& game) {
  GameFiles files(game);
  const int h = ImgLib.Load(kCursor);
  const int n = ImgLib.GetFrameCount(h);
  ImgLib.Free(h);
  return n;
}

// The overlay is a copy, so its cursorFrame can be overwritten for each try. The search stops at
// the first equal frame, and an empty shot equals no full render.
int MatchingCursorFrame(const std::string& game, const Frame& shot, TitleOverlay overlay) {
  const int frames = CursorFrames(game);
  for (int f = 0; f < frames; ++f) {
    overlay.cursorFrame = f;
    if (RenderTitle(game, "565", overlay) == shot) return f;
  }
  return -1;
}

}  // namespace e2e
