/*
 * Encodes painted pictures and PCM samples into a complete AVI held in memory. EncodeAvi checks
 * the parameters and gives a fresh Writer the job; its Run opens the muxer and the needed
 * encoders, writes the header, feeds pictures and sound in turn, drains the encoders and writes
 * the trailer. Send moves the finished packets into the muxer, whose output lands in MemoryOut.
 * Both streams share one frame and one packet, so the steps must run one after another.
 */
#include "gamedata/AviWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace gamedata {
namespace {

static_assert(sizeof(Rgb) == 3, "pictures are handed to the converter as packed RGB");

// The muxer seeks back to fill in the header's sizes, so the memory
// output is seekable.
struct MemoryOut {
  std::string bytes;
  std::int64_t pos = 0;

  // Overwrites from pos and grows bytes only when the write ends beyond the present size. With 100
  // bytes held and pos 4, writing 4 bytes changes bytes 4 to 7 and leaves pos at 8.
  static int Write(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<MemoryOut*>(opaque);
    const auto end = static_cast<std::size_t>(m->pos) + static_cast<std::size_t>(size);
    if (m->bytes.size() < end) m->bytes.resize(end);
    std::memcpy(m->bytes.data() + m->pos, buf, static_cast<std::size_t>(size));
    m->pos = static_cast<std::int64_t>(end);
    return size;
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemoryOut*>(opaque);
    const auto size = static_cast<std::int64_t>(m->bytes.size());
    // AVSEEK_FORCE is a flag that may be mixed into whence, so it is masked off before comparing.
    // AVSEEK_SIZE asks for the length and must not move pos.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: break;
      case SEEK_CUR: offset += m->pos; break;
      case SEEK_END: offset += size; break;
      default: return -1;
    }
    if (offset < 0) return -1;
    // A position beyond the end is accepted; the next Write then fills the gap with zero bytes
    // through resize.
    m->pos = offset;
    return offset;
  }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns its codec context, while the stream belongs to the format context. A null codec means that
// this stream was not opened.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  ~Encoder() { avcodec_free_context(&codec); }
};

class Writer {
 public:
  ~Writer() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    if (format_) {
      if (format_->pb) {
        // libavformat may have replaced the buffer given to avio_alloc_context, so the one to free
        // is read from pb. avformat_free_context does not release a custom pb, hence the explicit
        // steps before it.
        av_freep(&format_->pb->buffer);
        avio_context_free(&format_->pb);
      }
      avformat_free_context(format_);
    }
  }

  // Assigns out only after the trailer has succeeded, so a failed run leaves it as it was; what
  // was opened by then is released by the destructor.
  bool Run(const AviSpec& desc, std::string& out, std::string& error) {
    spec_ = &desc;
    if (desc.frames <= 0 && desc.sound.empty()) return Fail(error, "nothing to write");
    if (avformat_alloc_output_context2(&format_, nullptr, "avi", nullptr) < 0 || !format_) {
      return Fail(error, "no AVI muxer");
    }
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(1 << 16));
    format_->pb = avio_alloc_context(buffer, 1 << 16, 1, &mem_, nullptr, &MemoryOut::Write, &MemoryOut::Seek);
    if (!format_->pb) return Fail(error, "no output");
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (desc.frames > 0 && !OpenVideo(error)) return false;
    if (!desc.sound.empty() && !OpenAudio(error)) return false;
    int r = avformat_write_header(format_, nullptr);
    if (r < 0) return Fail(error, "header: " + AvError(r));

    // An audio frame holds one sample for each channel, so 44100 values in stereo make 22050
    // frames.
    const int audioFrames = static_cast<int>(desc.sound.size() / static_cast<std::size_t>(desc.channels));
    int audioDone = 0, picture = 0;
    // Interleaved: each picture, then the sound up to the end of its time.
    while (picture < desc.frames || audioDone < audioFrames) {
      if (picture < desc.frames) {
        if (!EncodePicture(picture, error)) return false;
        ++picture;
      }
      // picture has already been advanced, so this is the sample at which the next picture starts:
      // 1470 after the first at 22050 Hz and 15 fps. Chunks of 1024 carry the sound to 2048,
      // slightly ahead. After the last picture, or with none, the limit is the whole sound.
      const std::int64_t until =
          picture < desc.frames ? std::int64_t{picture} * desc.sampleRate / desc.fps : std::int64_t{audioFrames};
      while (audioDone < std::min<std::int64_t>(until, audioFrames)) {
        const int n = std::min(kAudioChunk, audioFrames - audioDone);
        if (!EncodeSound(audioDone, n, error)) return false;
        audioDone += n;
      }
    }
    // A null frame tells the encoder that no more input comes, so that it hands over the packets
    // it still holds; this must precede the trailer.
    if (video_.codec && !Send(video_, nullptr, error)) return false;
    if (audio_.codec && !Send(audio_, nullptr, error)) return false;
    r = av_write_trailer(format_);
    if (r < 0) return Fail(error, "trailer: " + AvError(r));
    avio_flush(format_->pb);
    out = std::move(mem_.bytes);
    return true;
  }

 private:
  static constexpr int kAudioChunk = 1024;

  static bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
  }

  bool OpenVideo(std::string& error) {
    const AviSpec& s = *spec_;
    const AVCodec* c = avcodec_find_encoder_by_name(s.codec.c_str());
    if (!c) return Fail(error, "no encoder " + s.codec);
    video_.codec = avcodec_alloc_context3(c);
    AVCodecContext* v = video_.codec;
    v->width = s.width;
    v->height = s.height;
    v->time_base = AVRational{1, s.fps};
    v->framerate = AVRational{s.fps, 1};
    const bool raw = s.codec == "rawvideo";
    v->pix_fmt = raw ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    // Raw video only has its RGB bytes reordered to BGR, while other encoders get 4:2:0 YUV. The
    // QSCALE flag fixes the quantiser, which is given in lambda units: quality 3 becomes 3 *
    // FF_QP2LAMBDA.
    if (!raw) {
      v->gop_size = 12;
      v->flags |= AV_CODEC_FLAG_QSCALE;
      v->global_quality = FF_QP2LAMBDA * s.quality;
    }
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(v, c, nullptr);
    if (r < 0) return Fail(error, "video encoder: " + AvError(r));
    video_.stream = avformat_new_stream(format_, nullptr);
    if (!video_.stream) return Fail(error, "no video stream");
    video_.stream->time_base = v->time_base;
    avcodec_parameters_from_context(video_.stream->codecpar, v);
    scaler_ = sws_getContext(s.width, s.height, AV_PIX_FMT_RGB24, s.width, s.height, v->pix_fmt, SWS_BICUBIC,
                             nullptr, nullptr, nullptr);
    if (!scaler_) return Fail(error, "no converter");
    pixels_.resize(static_cast<std::size_t>(s.width) * s.height);
    return true;
  }

  bool OpenAudio(std::string& error) {
    const AviSpec& s = *spec_;
    const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!c) return Fail(error, "no PCM encoder");
    audio_.codec = avcodec_alloc_context3(c);
    AVCodecContext* a = audio_.codec;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    a->sample_rate = s.sampleRate;
    av_channel_layout_default(&a->ch_layout, s.channels);
    a->time_base = AVRational{1, s.sampleRate};
    int r = avcodec_open2(a, c, nullptr);
    if (r < 0) return Fail(error, "sound encoder: " + AvError(r));
    audio_.stream = avformat_new_stream(format_, nullptr);
    if (!audio_.stream) return Fail(error, "no sound stream");
    audio_.stream->time_base = a->time_base;
    avcodec_parameters_from_context(audio_.stream->codecpar, a);
    return true;
  }

  bool EncodePicture(int index, std::string& error) {
    const AviSpec& s = *spec_;
    // Starts from black, so paint may draw only a part, and a missing callback yields black
    // pictures. The callback must keep the vector's size, since the converter reads width * height
    // pixels from it.
    std::fill(pixels_.begin(), pixels_.end(), Rgb{});
    if (s.paint) s.paint(index, pixels_);
    AVCodecContext* v = video_.codec;
    // Drops the buffers and resets the fields left by the previous picture or sound chunk, so
    // format and size must be set again before av_frame_get_buffer.
    av_frame_unref(frame_);
    frame_->format = v->pix_fmt;
    frame_->width = s.width;
    frame_->height = s.height;
    if (av_frame_get_buffer(frame_, 0) < 0) return Fail(error, "no picture buffer");
    const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(pixels_.data())};
    const int srcStride[1] = {s.width * 3};
    sws_scale(scaler_, src, srcStride, 0, s.height, frame_->data, frame_->linesize);
    frame_->pts = index;
    return Send(video_, frame_, error);
  }

  bool EncodeSound(int from, int count, std::string& error) {
    const AviSpec& s = *spec_;
    AVCodecContext* a = audio_.codec;
    av_frame_unref(frame_);
    frame_->format = a->sample_fmt;
    frame_->sample_rate = a->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &a->ch_layout);
    frame_->nb_samples = count;
    if (av_frame_get_buffer(frame_, 0) < 0) return Fail(error, "no sound buffer");
    std::memcpy(frame_->data[0], s.sound.data() + static_cast<std::size_t>(from) * s.channels,
                static_cast<std::size_t>(count) * s.channels * sizeof(std::int16_t));
    frame_->pts = from;
    return Send(audio_, frame_, error);
  }

  // Accepts a null frame to drain the encoder. One frame can yield no packet or several, so
  // packets are taken until the encoder wants more input (EAGAIN) or has finished (EOF).
  bool Send(Encoder& e, AVFrame* f, std::string& error) {
    int r = avcodec_send_frame(e.codec, f);
    if (r < 0) return Fail(error, "encode: " + AvError(r));
    for (;;) {
      r = avcodec_receive_packet(e.codec, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail(error, "encode: " + AvError(r));
      // avformat_write_header may change the stream's time base, so timestamps are converted from
      // encoder units here. av_interleaved_write_frame takes over the packet's data and leaves it
      // blank for the next round.
      av_packet_rescale_ts(packet_, e.codec->time_base, e.stream->time_base);
      packet_->stream_index = e.stream->index;
      r = av_interleaved_write_frame(format_, packet_);
      if (r < 0) return Fail(error, "write: " + AvError(r));
    }
  }

  const AviSpec* spec_ = nullptr;
  MemoryOut mem_;
  AVFormatContext* format_ = nullptr;
  Encoder video_, audio_;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::vector<Rgb> pixels_;
};

}  // namespace

// Lets zero frames pass, since a file with sound alone is allowed; Run refuses only when the sound
// is empty too.
bool EncodeAvi(const AviSpec& desc, std::string& out, std::string& error) {
  if (desc.width <= 0 || desc.height <= 0 || desc.fps <= 0 || desc.frames < 0 || desc.channels < 1 ||
      desc.channels > 2 || desc.sampleRate <= 0) {
    error = "bad parameters";
    return false;
  }
  Writer w;
  return w.Run(desc, out, error);
}

}  // namespace gamedata
