// The lobby widgets' base, also the plain window that heads each lobby
// screen's tree: a place and a size read from the section "Init" of the
// widget's own INI file, an image, and the tree links (next sibling, first
// child).
//
// Orders, the same for every lobby widget: a widget first hands a draw, a
// message or a layout to the rest of its sibling chain and then, when it is
// visible, does its own part and hands it to its first child. So the first
// widget of a chain ends on top, and of a widget's children the one added
// last (the first child) is drawn last and sees a message last. A hidden
// widget keeps its rectangle, draws nothing and passes nothing on to its
// children. No widget consumes a message.
//
// Every widget takes its id from one counter (0, 1, 2, ... in construction
// order, embedded sub-widgets included) and posts its messages with that id
// as sender.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Message.h"
#include "engine/WvTypes.h"

class TMyIniFile;

// The kind codes, set by a successful Init.
namespace NkKind {
inline constexpr std::uint8_t Window = 0;
inline constexpr std::uint8_t Image = 2;
inline constexpr std::uint8_t Button = 4;
inline constexpr std::uint8_t ListBox = 6;
inline constexpr std::uint8_t ScrollBar = 10;
inline constexpr std::uint8_t Picture = 11;
inline constexpr std::uint8_t Edit = 18;
}  // namespace NkKind

// The origin a tree is laid out from.
struct NkPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class NkWindow {
 public:
  static constexpr int kNameSize = 32;

  NkWindow();
  virtual ~NkWindow();
  NkWindow(const NkWindow&) = delete;
  NkWindow& operator=(const NkWindow&) = delete;

  // Reads the widget from its INI file (relative to the current data
  // directory): 1 and visible, or 0 after "<class>::Init(<file>) Open
  // Error" or "... Kind Error", the widget then unchanged.
  virtual int Init(std::string_view file);
  virtual void Draw();
  virtual void HandleMessage(WvMsg* message);
  virtual void Layout(const NkPoint* origin);
  // Inserts w directly after this widget in its sibling chain.
  virtual void AddSibling(NkWindow* w);
  // Pushes w at the head of this widget's children.
  virtual void AddChild(NkWindow* w);
  // 1 when (x, y) lies in the absolute rectangle (right and bottom edges
  // outside).
  virtual int HitTest(std::int32_t x, std::int32_t y);
  virtual void Show();
  virtual void Hide();

  std::int32_t Id() const { return id_; }
  std::uint8_t Kind() const { return kind_; }
  bool IsVisible() const { return visible_ != 0; }
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Moves the widget inside its parent; its rectangle follows at the next
  // layout.
  void SetPlace(std::int32_t left, std::int32_t top) {
    left_ = left;
    top_ = top;
  }
  int Image() const { return image_; }
  // The absolute rectangle of the last layout, in screen pixels.
  const WvRect& Rect() const { return rect_; }
  const char* Name() const { return name_; }
  NkWindow* Next() const { return next_; }
  NkWindow* FirstChild() const { return child_; }

  // The id the next widget constructed takes.
  static std::int32_t NextId();

 protected:
  // Steps 1 and 2 of every Init: opens the file into ini and checks that
  // its "Kind" is the class's word, letter case counting. 1 when both hold;
  // else the log line and 0.
  static int OpenInit(TMyIniFile& ini, std::string_view file, const char* className, const char* kindWord);
  // A text key of section "Init" cut to its field; an integer key.
  static void ReadText(const TMyIniFile& ini, std::string_view key, char* field, int size);
  static std::int32_t ReadInt(const TMyIniFile& ini, std::string_view key, std::int32_t def = 0);
  // Loads the image that the key names into the image library; 0 for none.
  static int LoadImage(const TMyIniFile& ini, std::string_view key);
  // Left, Top, Width and Height.
  void ReadPlace(const TMyIniFile& ini);

  void DrawNext() {
    if (next_) next_->Draw();
  }
  void DrawChildren() {
    if (child_) child_->Draw();
  }
  void PassToNext(WvMsg* message) {
    if (next_) next_->HandleMessage(message);
  }
  void PassToChildren(WvMsg* message) {
    if (child_) child_->HandleMessage(message);
  }
  void Post(std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3) const;

  std::int32_t id_;
  std::uint8_t kind_ = NkKind::Window;
  std::int32_t visible_ = 0;
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int image_ = 0;
  WvRect rect_;
  char name_[kNameSize] = {};
  NkWindow* next_ = nullptr;
  NkWindow* child_ = nullptr;

 private:
  // True when a walk from w along next and child links comes back to a
  // widget already on its path.
  static bool HasLoop(NkWindow* w);
  bool onPath_ = false;
};
