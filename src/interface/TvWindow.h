// The base of the in-game widgets: a rectangle with an image, a caption, a
// sound and a text colour, read from the section "Init" of its own INI file,
// living in a tree of next-sibling and first-child links that it never owns.
// A tree is laid out from an origin, painted into the locked back buffer and
// fed with every message; widgets answer only by posting messages with their
// own id as the sender.
//
// Layout files are outside input: text keys are cut to their fields, a
// colour keeps the low 8 bits of each number, positions and sizes add up
// with 32-bit wrap-around, and a link that would close a loop is ignored, so
// no walk of a tree can run forever.
#pragma once

#include <cstdint>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class TMyIniFile;

struct TvColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const TvColor&) const = default;
};

class TvWindow {
 public:
  static constexpr int kCaptionSize = 32;  // 31 bytes and the NUL
  static constexpr int kNameSize = 80;     // file names of at most 79 bytes

  // Every widget of the family takes the next id at construction. The
  // counter is constant-initialised, so widgets that are globals of any
  // file get unique ids whatever the order of their construction.
  static inline constinit std::int32_t NextId = 0;

  TvWindow();
  virtual ~TvWindow();
  TvWindow(const TvWindow&) = delete;
  TvWindow& operator=(const TvWindow&) = delete;

  // Reads the class's keys from the file (relative to the current data
  // directory); 1 and shown, or 0 (logged) and hidden.
  virtual int Init(const char* file);
  // When shown: DrawSelf, then the children; then the next sibling.
  virtual void Paint();
  virtual void DrawSelf();
  // When shown: HandleMessage, then the children; then the next sibling.
  virtual void Update(const WvMsg& msg);
  virtual void HandleMessage(const WvMsg& msg);
  // Rect from the origin; the children from Rect's top-left corner, the
  // next sibling from the same origin. Hidden widgets are laid out too.
  virtual void Layout(std::int32_t x, std::int32_t y);
  // Appends the widget at the end of this widget's chain of siblings.
  virtual void AddSibling(TvWindow* w);
  // Appends the widget at the end of this widget's children.
  virtual void AddChild(TvWindow* w);
  // Whether the point lies in Rect, right and bottom edges outside.
  virtual int HitTest(std::int32_t x, std::int32_t y) const;
  virtual void Show();
  virtual void Hide();
  // "r,g,b": each number as its low 8 bits; a colour with fewer than two
  // commas sets only the components it completes.
  virtual void ParseColor(const char* text, TvColor& color);

  std::int32_t Id = 0;
  char Caption[kCaptionSize] = {};
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Image = 0;  // image-library handle
  std::int32_t Sound = 0;  // wave-library handle
  WvRect Rect;
  std::int32_t Visible = 0;
  TvColor Color;
  TvWindow* Next = nullptr;
  TvWindow* FirstChild = nullptr;

 protected:
  // Opens the layout file and reports its failure as "<cls>::Init(<file>)
  // Open Error", hiding the widget; 1 or 0. A file that opens but holds no
  // section (empty, only a byte-order mark) is refused and named in the
  // debug log, and the widget is hidden too.
  int OpenLayout(TMyIniFile& ini, const char* cls, const char* file);
  // The keys most classes share.
  void ReadPlace(const TMyIniFile& ini);
  void ReadCaption(const TMyIniFile& ini);
  void ReadColor(const TMyIniFile& ini);
  // The named file into the library, 0 for an empty or missing key.
  static int LoadImageKey(const TMyIniFile& ini, const char* key);
  static int LoadSoundKey(const TMyIniFile& ini, const char* key);
  static void ReadName(const TMyIniFile& ini, const char* key, char (&name)[kNameSize]);
  // Plays the widget's sound once at full volume in the middle.
  void PlaySound(std::int32_t handle) const;
  void Post(std::int32_t code, std::int32_t p1 = 0, std::int32_t p2 = 0) const;

 private:
  // Whether `to` can be reached from `from` through the links.
  static bool Reaches(const TvWindow* from, const TvWindow* to);
};
