// The video stand-in: plays one AVI file at a time. Its pictures are decoded
// on time and drawn, scaled to a destination rectangle, into the program's
// own 16-bit back buffer; its sound goes through the mixer of a sound device
// the player opens for itself while it plays. Positions are milliseconds
// from the start, timed by the program's clock (platform/Clock.h), so tests
// move playback by hand.
//
// A video file is outside input: only the AVI demuxer reads it, pictures
// larger than kVideoMaxSide on a side are refused, and any demuxing or
// decoding error ends the stream it hit. Once every stream has ended and
// its last picture or sound has had its time, the position is the end
// position, so a damaged file always comes to an end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Platform.h"

namespace plat {

inline constexpr int kVideoMaxSide = 4096;

// Where pictures are drawn: a buffer of width x height pixels (in the given
// 16-bit format) whose rows are pitchBytes apart.
struct VideoTarget {
  std::uint16_t* pixels = nullptr;
  int pitchBytes = 0;
  int width = 0;
  int height = 0;
  PixelFormat format;
};

namespace video_detail {
struct State;
}

class VideoPlayer {
 public:
  // The window is the one the player's sound device cooperates with.
  explicit VideoPlayer(WindowId window);
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Opens an AVI file by its system path, closing what was open. False,
  // with nothing open, when the file is no AVI file, holds no picture or
  // sound stream that can be decoded, or its pictures have an absurd size.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;
  // Why the last Open refused its file, as a fixed text ("empty", "not an
  // AVI file" and the like); null when it opened.
  const char* Refusal() const { return refusal_; }

  // Starts, or goes on from where Stop halted; the sound device opens on
  // the first Play (without one the video plays silently).
  bool Play();
  void Stop();
  bool IsPlaying() const;

  // The rectangle of the target that pictures are scaled to; (0, 0) and
  // 640 x 480 until set. Parts outside the target are not drawn.
  void SetDestination(int left, int top, int width, int height);

  // The end position: the file's length.
  std::uint32_t Length() const;
  // The position reached, at most Length; Length once nothing is left.
  std::uint32_t Position() const;

  // Catches up with the clock: feeds the sound, decodes the pictures that
  // are due and, when the picture changed since it was last drawn, draws
  // the latest into the target (null: nothing is drawn yet). True when it
  // drew.
  bool Update(const VideoTarget* target);
  // Milliseconds until the next picture is due, or until the end when no
  // picture is coming; -1 when nothing open is playing.
  int MsToNextEvent() const;

  // The file's picture size (0 without a picture stream) and whether it has
  // a sound stream, and whether a sound device plays it.
  int Width() const;
  int Height() const;
  bool HasSound() const;
  bool SoundPlaying() const;

 private:
  WindowId window_;
  std::unique_ptr<video_detail::State> state_;
  const char* refusal_ = nullptr;
};

}  // namespace plat
