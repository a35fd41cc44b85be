// Ten seconds of output from 32 looping voices of mixed formats and rates
// plus the music stream, pulled in pieces of 1024 frames as the SDL device
// does, with the stream refilled at its marks as the music player does.
// The counter cpu_per_audio_second is the CPU time spent per second of
// sound: under 10 ms keeps the mixer under 1% of real time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Audio.h"

namespace {

constexpr std::size_t kPiece = 1024;
constexpr double kSeconds = 10;

std::vector<std::uint8_t> Samples(std::size_t bytes, std::uint32_t seed) {
  std::vector<std::uint8_t> out(bytes);
  for (auto& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

void MixVoicesAndMusic(benchmark::State& state) {
  plat::AudioMixer mixer;
  const std::uint32_t rates[] = {8000, 11025, 22050, 32000, 44100};
  std::vector<std::unique_ptr<plat::AudioVoice>> voices;
  for (int i = 0; i < 32; ++i) {
    const plat::AudioFormat format{1 + i % 2, (i / 2) % 2 ? 16 : 8, rates[i % 5]};
    // Lengths of 0.4 to 1.9 seconds, so voices wrap at different times.
    const auto bytes = static_cast<std::uint32_t>(format.sampleRate * (0.4 + 0.05 * i)) *
                       static_cast<std::uint32_t>(format.BlockAlign());
    auto v = mixer.CreateVoice(format, bytes, plat::kAudioCapVolume | plat::kAudioCapPan);
    const auto samples = Samples(bytes, static_cast<std::uint32_t>(i));
    v->Write(0, samples.data(), bytes);
    v->SetVolume(-100 * i);
    v->SetPan(-10000 + 625 * i);
    v->Play(true);
    voices.push_back(std::move(v));
  }
  const plat::AudioFormat musicFormat{2, 16, 22050};
  const std::uint32_t size = 2 * 22050 * 4, half = size / 2;
  auto stream = mixer.CreateVoice(musicFormat, size, plat::kAudioCapVolume | plat::kAudioCapMarks);
  auto start = std::make_shared<plat::AudioEvent>(), middle = std::make_shared<plat::AudioEvent>();
  stream->SetMarks({{0, start}, {half, middle}});
  stream->Play(true);
  const auto music = Samples(half, 99);

  std::vector<std::int16_t> out(kPiece * 2);
  const auto frames = static_cast<std::size_t>(kSeconds * plat::kAudioRate);
  for (auto _ : state) {
    for (std::size_t done = 0; done < frames; done += kPiece) {
      mixer.Render(out.data(), kPiece);
      if (start->Take()) stream->Write(half, music.data(), half);
      else if (middle->Take()) stream->Write(0, music.data(), half);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_per_audio_second"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MixVoicesAndMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
