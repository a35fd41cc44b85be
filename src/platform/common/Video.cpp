// The video player over libavformat, libavcodec, libswscale and
// libswresample.
//
// The file is opened twice, once for its pictures and once for its sound,
// so that each stream is read at its own pace and neither has to queue the
// packets of the other. The clock is the master: a picture is shown when
// its time has come, and the sound is kept about a second ahead in a
// looping voice of the player's own sound device.
#include "platform/Video.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"

namespace plat {
namespace {

// A picture more than this far behind the one before it is taken for a
// damaged time stamp: the picture stream ends there instead of freezing.
constexpr std::int64_t kMaxPictureGapMs = 10000;
// The sound ring: one second at the output format, written half a second
// ahead of the clock.
constexpr std::uint32_t kRingFrames = kAudioRate;
constexpr std::uint32_t kLeadFrames = kRingFrames / 2;
// How far ahead the sound is taken without a device.
constexpr std::uint32_t kRingGuard = 512;
constexpr int kMaxChannels = 16;
constexpr int kMaxSampleRate = 768000;
constexpr int kOutBytesPerFrame = kAudioChannels * kAudioBits / 8;
// What a file lacks when a track of it finds nothing to decode.
constexpr const char* kNoPictures = "no picture stream that can be decoded";
constexpr const char* kNoSound = "no sound stream that can be decoded";

std::uint32_t ClampMs(std::int64_t ms) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::uint32_t>::max()));
}

struct AvFree {
  void operator()(std::uint8_t* p) const { av_free(p); }
};

// One stream of the file with its own demuxer and decoder.
struct Track {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  AVRational timeBase{0, 1};
  std::int64_t startPts = 0;
  bool flushing = false;
  bool ended = true;

  Track() = default;
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;
  ~Track() { Free(); }

  void Free() {
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) avformat_close_input(&format);
    stream = -1;
    flushing = false;
    ended = true;
  }

  // False with why it refused the file (a fixed text) in `why`.
  bool Open(const std::string& path, AVMediaType type, const char*& why) {
    Free();
    why = "cannot be read by libav";
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) return false;
    // Only a plain file, read only by the AVI demuxer: a path can never
    // name another protocol, and no other demuxer sees the bytes.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi", 0);
    // Only a regular file, checked without blocking (a FIFO would block the
    // open for ever); libav then opens the very file checked, through the
    // descriptor's name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat fileInfo {};
    if (fd < 0 || fstat(fd, &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) || fileInfo.st_size == 0) {
      why = fd < 0 ? "cannot be opened" : !S_ISREG(fileInfo.st_mode) ? "not a regular file" : "empty";
      if (fd >= 0) ::close(fd);
      av_dict_free(&options);
      return false;
    }
    const std::string url = "file:/proc/self/fd/" + std::to_string(fd);
    const int opened = avformat_open_input(&format, url.c_str(), avi, &options);
    ::close(fd);
    av_dict_free(&options);
    if (opened < 0) {
      format = nullptr;
      why = "not an AVI file, or its head is damaged";
      return false;
    }
    // Headers that claim absurd pictures are refused before anything is
    // decoded at that size.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVCodecParameters* p = format->streams[i]->codecpar;
      if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width > kVideoMaxSide || p->height > kVideoMaxSide)) {
        why = "pictures larger than the player takes";
        return false;
      }
    }
    std::vector<AVDictionary*> streamOptions(format->nb_streams, nullptr);
    for (AVDictionary*& o : streamOptions) {
      av_dict_set_int(&o, "max_pixels", std::int64_t{kVideoMaxSide} * kVideoMaxSide, 0);
      av_dict_set_int(&o, "threads", 1, 0);
    }
    const int info = avformat_find_stream_info(format, streamOptions.empty() ? nullptr : streamOptions.data());
    for (AVDictionary*& o : streamOptions) av_dict_free(&o);
    if (info < 0) {
      why = "its streams cannot be read";
      return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    why = type == AVMEDIA_TYPE_VIDEO ? kNoPictures : kNoSound;
    if (stream < 0 || !decoder) return false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* st = format->streams[stream];
    const AVCodecParameters* p = st->codecpar;
    if (type == AVMEDIA_TYPE_VIDEO &&
        (p->width <= 0 || p->height <= 0 || p->width > kVideoMaxSide || p->height > kVideoMaxSide)) {
      return false;
    }
    if (type == AVMEDIA_TYPE_AUDIO && (p->ch_layout.nb_channels < 1 || p->ch_layout.nb_channels > kMaxChannels ||
                                       p->sample_rate < 1 || p->sample_rate > kMaxSampleRate)) {
      return false;
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, p) < 0) return false;
    codec->max_pixels = std::int64_t{kVideoMaxSide} * kVideoMaxSide;
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    packet = av_packet_alloc();
    if (!packet) return false;
    timeBase = st->time_base;
    if (timeBase.num <= 0 || timeBase.den <= 0) timeBase = AVRational{1, 1000};
    startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    ended = false;
    return true;
  }

  // The next decoded frame into `out`; false once the stream has ended, at
  // its end or at the first error of the demuxer or the decoder.
  bool Next(AVFrame* out) {
    while (!ended) {
      const int got = avcodec_receive_frame(codec, out);
      if (got == 0) return true;
      if (got != AVERROR(EAGAIN) || flushing) break;
      if (av_read_frame(format, packet) < 0) {
        // The end of the file, or bytes the demuxer cannot read: the
        // decoder gives out what it still holds.
        flushing = true;
        if (avcodec_send_packet(codec, nullptr) < 0) break;
        continue;
      }
      const bool ours = packet->stream_index == stream;
      const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
      av_packet_unref(packet);
      if (sent < 0) break;
    }
    ended = true;
    return false;
  }

  // Milliseconds from the stream's start; a stamp before it counts as 0.
  std::int64_t Ms(std::int64_t pts) const {
    std::int64_t since = 0;
    if (pts <= startPts || __builtin_sub_overflow(pts, startPts, &since)) return pts <= startPts ? 0 : INT64_MAX / 2;
    return av_rescale_q(since, timeBase, AVRational{1, 1000});
  }
};

// The file's length in ms from the container, else from the stream; the
// largest position when neither knows it (the end then comes when
// nothing is left to play).
std::uint32_t LengthOf(const Track& t) {
  if (t.format->duration > 0) return std::max<std::uint32_t>(1, ClampMs(av_rescale(t.format->duration, 1000, AV_TIME_BASE)));
  const AVStream* st = t.format->streams[t.stream];
  if (st->duration > 0) return std::max<std::uint32_t>(1, ClampMs(av_rescale_q(st->duration, t.timeBase, AVRational{1, 1000})));
  return std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

namespace video_detail {

struct State {
  Track pictures;
  Track sound;
  std::uint32_t length = 0;
  int width = 0, height = 0;

  // Clock: the position is base + (tick now - start tick) while playing.
  bool playing = false;
  std::uint32_t base = 0;
  std::uint32_t startTick = 0;
  bool finished = false;

  // Pictures: the next decoded one (not yet due) and the one shown.
  AVFrame* pending = nullptr;
  bool hasPending = false;
  std::int64_t pendingMs = 0;
  AVFrame* current = nullptr;
  bool currentNew = false;
  std::int64_t lastMs = -1;  // time of the last picture taken
  std::int64_t frameMs = 40;  // one picture's time
  SwsContext* scaler = nullptr;
  std::unique_ptr<std::uint8_t, AvFree> picture;  // the scaled picture
  int pictureStride = 0, pictureW = 0, pictureH = 0;
  AVPixelFormat pictureFormat = AV_PIX_FMT_NONE;
  int destLeft = 0, destTop = 0, destW = 640, destH = 480;

  // Sound: decoded samples at the output format, then the ring voice.
  AVFrame* audioFrame = nullptr;
  SwrContext* resampler = nullptr;
  int inRate = 0, inFormat = -1;
  AVChannelLayout inLayout{};     // as given to the resampler
  AVChannelLayout frameLayout{};  // as the frames carry it (maybe of unknown order)
  bool resamplerFlushed = false;
  std::vector<std::int16_t> fifo;  // interleaved stereo
  std::size_t fifoRead = 0;        // samples already taken from the front
  std::uint64_t soundFrames = 0;   // frames of the file's sound handed on
  bool soundDone = false;          // decoded, converted and handed on in full
  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<AudioVoice> voice;
  bool deviceTried = false;
  std::uint64_t written = 0;  // frames put into the ring, counted from the start
  std::vector<std::int16_t> scratch;

  State() {
    pending = av_frame_alloc();
    current = av_frame_alloc();
    audioFrame = av_frame_alloc();
  }
  ~State() {
    voice.reset();
    device.reset();
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&frameLayout);
    av_frame_free(&pending);
    av_frame_free(&current);
    av_frame_free(&audioFrame);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  std::uint32_t Now() const {
    if (!playing) return base;
    return ClampMs(std::int64_t{base} + static_cast<std::uint32_t>(GetTickCount() - startTick));
  }

  // --- pictures ---------------------------------------------------------

  bool TakeNextPicture() {
    if (pictures.ended || !pictures.Next(pending)) return false;
    const std::int64_t ts = pending->best_effort_timestamp;
    std::int64_t ms = ts == AV_NOPTS_VALUE ? lastMs + frameMs : pictures.Ms(ts);
    if (ms < lastMs) ms = lastMs;  // never backwards
    if (ms < 0) ms = 0;
    if (lastMs >= 0 && ms - lastMs > kMaxPictureGapMs) {
      pictures.ended = true;
      av_frame_unref(pending);
      return false;
    }
    pendingMs = ms;
    hasPending = true;
    return true;
  }

  void AdvancePictures(std::uint32_t now) {
    for (;;) {
      if (!hasPending && !TakeNextPicture()) return;
      if (pendingMs > now) return;
      // Due: it becomes the picture shown. A late one is replaced by the
      // next due one before anything is scaled.
      av_frame_unref(current);
      av_frame_move_ref(current, pending);
      lastMs = pendingMs;
      hasPending = false;
      currentNew = true;
    }
  }

  static AVPixelFormat FormatOf(const PixelFormat& f) {
    if (f.bitCount != 16 || f.blueMask != 0x001F) return AV_PIX_FMT_NONE;
    if (f.redMask == 0xF800 && f.greenMask == 0x07E0) return AV_PIX_FMT_RGB565;
    if (f.redMask == 0x7C00 && f.greenMask == 0x03E0) return AV_PIX_FMT_RGB555;
    return AV_PIX_FMT_NONE;
  }

  // Scales the shown picture into `picture`; false when it cannot be
  // converted (the picture stream then ends).
  bool Scale(AVPixelFormat out) {
    const AVFrame* f = current;
    const auto in = static_cast<AVPixelFormat>(f->format);
    if (f->width <= 0 || f->height <= 0 || f->width > kVideoMaxSide || f->height > kVideoMaxSide ||
        !sws_isSupportedInput(in)) {
      return false;
    }
    if (!picture || pictureW != destW || pictureH != destH || pictureFormat != out) {
      picture.reset();
      pictureStride = (destW * 2 + 63) & ~63;
      picture.reset(static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(pictureStride) * destH)));
      if (!picture) return false;
      pictureW = destW;
      pictureH = destH;
      pictureFormat = out;
    }
    scaler = sws_getCachedContext(scaler, f->width, f->height, in, destW, destH, out, SWS_BILINEAR, nullptr, nullptr,
                                  nullptr);
    if (!scaler) return false;
    std::uint8_t* dst[4] = {picture.get(), nullptr, nullptr, nullptr};
    int dstStride[4] = {pictureStride, 0, 0, 0};
    return sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dstStride) == destH;
  }

  bool Draw(const VideoTarget& t) {
    const AVPixelFormat out = FormatOf(t.format);
    if (!t.pixels || out == AV_PIX_FMT_NONE || t.width <= 0 || t.height <= 0 || t.pitchBytes < t.width * 2) {
      return false;
    }
    if (!Scale(out)) {
      pictures.ended = true;
      hasPending = false;
      return false;
    }
    const int x0 = std::max(destLeft, 0), x1 = std::min(destLeft + destW, t.width);
    const int y0 = std::max(destTop, 0), y1 = std::min(destTop + destH, t.height);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* src =
          picture.get() + static_cast<std::size_t>(y - destTop) * pictureStride + static_cast<std::size_t>(x0 - destLeft) * 2;
      auto* dst = reinterpret_cast<std::uint8_t*>(t.pixels) + static_cast<std::size_t>(y) * t.pitchBytes +
                  static_cast<std::size_t>(x0) * 2;
      std::memcpy(dst, src, static_cast<std::size_t>(x1 - x0) * 2);
    }
    return true;
  }

  // --- sound ------------------------------------------------------------

  void OpenDevice(WindowId window) {
    deviceTried = true;
    device = OpenAudioDevice();
    const AudioFormat out{kAudioChannels, kAudioBits, kAudioRate};
    if (!device || !device->SetCooperativeLevel(window) || !device->CreatePrimary() || !device->SetPrimaryFormat(out)) {
      device.reset();
      return;
    }
    voice = device->Mixer().CreateVoice(out, kRingFrames * kOutBytesPerFrame, 0);
    if (!voice) device.reset();
  }

  bool ResamplerFits(const AVFrame* f) const {
    return resampler && f->sample_rate == inRate && f->format == inFormat &&
           av_channel_layout_compare(&f->ch_layout, &frameLayout) == 0;
  }

  bool SetUpResampler(const AVFrame* f) {
    // One resampler serves the whole stream: it holds the filter's delay,
    // which a new one per frame would drop (a click and lost samples at
    // every frame). It is compared with the frames as they come, since an
    // unknown channel order is given to it as the default one.
    swr_free(&resampler);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&frameLayout);
    if (f->sample_rate < 1 || f->sample_rate > kMaxSampleRate || f->ch_layout.nb_channels < 1 ||
        f->ch_layout.nb_channels > kMaxChannels || f->format < 0) {
      return false;
    }
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&inLayout, f->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout, &f->ch_layout) < 0) {
      return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &inLayout,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
      swr_free(&resampler);
      return false;
    }
    if (av_channel_layout_copy(&frameLayout, &f->ch_layout) < 0) {
      swr_free(&resampler);
      return false;
    }
    inRate = f->sample_rate;
    inFormat = f->format;
    return true;
  }

  // Converts a decoded frame (null: what the resampler still holds) onto
  // the end of the queue.
  bool Convert(const AVFrame* f) {
    if (!resampler) return f == nullptr;
    const int inSamples = f ? f->nb_samples : 0;
    const int room = swr_get_out_samples(resampler, inSamples);
    if (room < 0 || room > kAudioRate * 60) return false;
    if (room == 0) return true;
    const std::size_t at = fifo.size();
    fifo.resize(at + static_cast<std::size_t>(room) * kAudioChannels);
    auto* out = reinterpret_cast<std::uint8_t*>(fifo.data() + at);
    const int got = swr_convert(resampler, &out, room, f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr,
                                inSamples);
    fifo.resize(at + static_cast<std::size_t>(std::max(got, 0)) * kAudioChannels);
    return got >= 0;
  }

  // Decodes until the queue holds `frames` frames or the sound has ended.
  void Decode(std::size_t frames) {
    while (!soundDone && (fifo.size() - fifoRead) / kAudioChannels < frames) {
      if (sound.Next(audioFrame)) {
        const bool ok = (ResamplerFits(audioFrame) || SetUpResampler(audioFrame)) && Convert(audioFrame);
        av_frame_unref(audioFrame);
        if (!ok) sound.ended = true;
        continue;
      }
      if (!resamplerFlushed) {
        resamplerFlushed = true;
        Convert(nullptr);
        continue;
      }
      soundDone = true;
    }
  }

  // Takes up to `frames` frames of the file's sound into `out` (the rest
  // silence); returns how many were sound.
  std::size_t Take(std::int16_t* out, std::size_t frames) {
    Decode(frames);
    const std::size_t have = std::min(frames, (fifo.size() - fifoRead) / kAudioChannels);
    std::copy_n(fifo.begin() + static_cast<std::ptrdiff_t>(fifoRead), have * kAudioChannels, out);
    std::fill(out + have * kAudioChannels, out + frames * kAudioChannels, std::int16_t{0});
    fifoRead += have * kAudioChannels;
    if (fifoRead > fifo.size() / 2) {
      fifo.erase(fifo.begin(), fifo.begin() + static_cast<std::ptrdiff_t>(fifoRead));
      fifoRead = 0;
    }
    soundFrames += have;
    return have;
  }

  // Keeps the sound half a second ahead of the clock (the master). The
  // voice may drift from the clock by almost as much before it plays
  // anything twice or too early; without a device the sound is only taken
  // as the clock passes, so that its end is still known.
  void FeedSound(std::uint32_t now) {
    if (sound.format == nullptr) return;
    const std::uint64_t due = std::uint64_t{now} * kAudioRate / 1000;
    // Behind after a stall: what was missed is skipped.
    if (written < due) written = due;
    const std::uint64_t target = due + (voice ? kLeadFrames : kRingGuard);
    while (written < target) {
      const std::uint32_t at = static_cast<std::uint32_t>(written % kRingFrames);
      const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(target - written, kRingFrames - at));
      scratch.resize(static_cast<std::size_t>(count) * kAudioChannels);
      Take(scratch.data(), count);
      if (voice) voice->Write(at * kOutBytesPerFrame, scratch.data(), count * kOutBytesPerFrame);
      written += count;
    }
  }

  std::int64_t SoundEndMs() const { return static_cast<std::int64_t>(soundFrames * 1000 / kAudioRate); }

  // Every stream has ended and given out all it had.
  bool Exhausted() const {
    const bool picturesDone = pictures.format == nullptr || (pictures.ended && !hasPending);
    const bool soundGone = sound.format == nullptr || (soundDone && fifoRead >= fifo.size());
    return picturesDone && soundGone;
  }

  std::int64_t ContentEndMs() const {
    std::int64_t end = 0;
    if (pictures.format && lastMs >= 0) end = lastMs + frameMs;
    if (sound.format) end = std::max(end, SoundEndMs());
    return end;
  }
};

}  // namespace video_detail

VideoPlayer::VideoPlayer(WindowId window) : window_(window) {
  // Damaged files are expected; the libraries' complaints would only fill
  // the terminal.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Open(const std::string& path) {
  Close();
  refusal_ = "cannot be opened";
  if (path.empty()) return false;
  auto s = std::make_unique<video_detail::State>();
  if (!s->pending || !s->current || !s->audioFrame) return false;
  const char* picturesWhy = nullptr;
  const char* soundWhy = nullptr;
  const bool pictures = s->pictures.Open(path, AVMEDIA_TYPE_VIDEO, picturesWhy);
  if (!pictures) s->pictures.Free();
  const bool sound = s->sound.Open(path, AVMEDIA_TYPE_AUDIO, soundWhy);
  if (!sound) s->sound.Free();
  if (!pictures && !sound) {
    // Said of the whole file, the pictures' reason, unless they were only
    // missing.
    refusal_ = picturesWhy == kNoPictures && soundWhy == kNoSound ? "no picture or sound stream that can be decoded"
                                                                  : picturesWhy;
    return false;
  }
  const Track& main = pictures ? s->pictures : s->sound;
  s->length = LengthOf(main);
  if (pictures) {
    s->width = s->pictures.codec->width;
    s->height = s->pictures.codec->height;
    const AVStream* st = s->pictures.format->streams[s->pictures.stream];
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) s->frameMs = std::clamp<std::int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
  }
  state_ = std::move(s);
  refusal_ = nullptr;
  return true;
}

void VideoPlayer::Close() { state_.reset(); }
bool VideoPlayer::IsOpen() const { return state_ != nullptr; }

bool VideoPlayer::Play() {
  if (!state_) return false;
  auto& s = *state_;
  if (s.playing) return true;
  if (!s.deviceTried && s.sound.format) {
    s.OpenDevice(window_);
    // The first second is in the ring before the voice starts.
    s.FeedSound(s.base);
  }
  s.startTick = GetTickCount();
  s.playing = true;
  if (s.voice) s.voice->Play(true);
  return true;
}

void VideoPlayer::Stop() {
  if (!state_ || !state_->playing) return;
  state_->base = state_->Now();
  state_->playing = false;
  if (state_->voice) state_->voice->Stop();
}

bool VideoPlayer::IsPlaying() const { return state_ && state_->playing; }

void VideoPlayer::SetDestination(int left, int top, int width, int height) {
  if (!state_ || width <= 0 || height <= 0 || width > kVideoMaxSide || height > kVideoMaxSide) return;
  auto& s = *state_;
  if (s.destW != width || s.destH != height || s.destLeft != left || s.destTop != top) s.currentNew = true;
  s.destLeft = left;
  s.destTop = top;
  s.destW = width;
  s.destH = height;
}

std::uint32_t VideoPlayer::Length() const { return state_ ? state_->length : 0; }

std::uint32_t VideoPlayer::Position() const {
  if (!state_) return 0;
  if (state_->finished) return state_->length;
  return std::min(state_->Now(), state_->length);
}

bool VideoPlayer::Update(const VideoTarget* target) {
  if (!state_) return false;
  auto& s = *state_;
  const std::uint32_t now = s.Now();
  s.FeedSound(now);
  s.AdvancePictures(now);
  if (s.Exhausted() && now >= s.ContentEndMs()) s.finished = true;
  if (!target || !s.currentNew || s.lastMs < 0) return false;
  const bool drew = s.Draw(*target);
  if (drew) s.currentNew = false;
  return drew;
}

int VideoPlayer::MsToNextEvent() const {
  if (!state_ || !state_->playing || state_->finished) return -1;
  const auto& s = *state_;
  const std::int64_t now = s.Now();
  std::int64_t due = s.hasPending ? s.pendingMs : std::max<std::int64_t>(s.ContentEndMs(), now);
  due = std::min<std::int64_t>(due, s.length);
  return static_cast<int>(std::clamp<std::int64_t>(due - now, 0, std::numeric_limits<int>::max()));
}

int VideoPlayer::Width() const { return state_ ? state_->width : 0; }
int VideoPlayer::Height() const { return state_ ? state_->height : 0; }
bool VideoPlayer::HasSound() const { return state_ && state_->sound.format != nullptr; }
bool VideoPlayer::SoundPlaying() const { return state_ && state_->voice && state_->playing; }

}  // namespace plat
