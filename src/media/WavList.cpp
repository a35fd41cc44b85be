/*
 * Keeps one sound effect in several buffers, so that it can overlap itself. Load fills the first
 * voice and duplicates it into the others; Play loads on demand, starts an idle voice and returns
 * its number, by which Stop, SetVolume, SetPan and IsPlaying find it again. Unload drops the
 * voices and clears loaded_, so the next Play loads anew.
 */
#include "media/WavList.h"

#include <algorithm>
#include <vector>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/WvDebug.h"
#include "media/WaveFile.h"
#include "world/Option.h"

TDXWavList::~TDXWavList() = default;

void TDXWavList::SetName(std::string_view name) {
  path_ = MakeDataPath(name);
  if (loaded_) Unload();
  if (!Option.DynamicLoad) Load();
}

int TDXWavList::Load() {
  // Leaves before loaded_ is set, so a later Play tries again once there is a device.
  if (!DSBackEnd.IsReady()) return 0;
  TWaveFile wave;
  bool ok = wave.Open(path_) == 1;
  std::uint32_t bytes = 0;
  if (ok) {
    // Sized by the samples really present, whatever the header claims.
    bytes = wave.DataAvailable();
    const DSBufferDesc desc{kDSBufferDescSize, DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, bytes, 0,
                            &wave.Format};
    ok = DSCreateBuffer(desc, voices_[0]) == 1;
  }
  if (ok) {
    // Silence first, so a short read leaves no stale bytes behind.
    std::vector<std::uint8_t> samples(bytes, wave.SilenceByte());
    wave.Read(samples.data(), bytes);
    ok = voices_[0]->Write(0, samples.data(), bytes);
  }
  if (ok) {
    for (int i = 1; i < kWavVoices; ++i) DSDuplicateBuffer(voices_[0].get(), voices_[i]);
    const std::string shortfall = wave.Shortfall();
    if (!shortfall.empty()) LogDamagedFile(path_, shortfall);
  } else if (const char* why = wave.Refusal()) {
    // A file that is there and refused is named once.
    if (FirstRefusal(path_, why)) DebugLog("Sound::Load(\"%s\") fail: %s", path_.c_str(), why);
  } else {
    DebugLog("Sound::Load(\"%s\") fail", path_.c_str());
  }
  wave.Close();
  // Set after a failure too, so Play does not open a bad file again until Unload clears it.
  loaded_ = 1;
  return ok ? 1 : 0;
}

void TDXWavList::Unload() {
  // A buffer outlives its device safely (it is lost), so the voices go
  // whether or not a device is there; the next play loads again.
  if (!loaded_) return;
  for (DSBuffer& v : voices_) v.reset();
  loaded_ = 0;
}

int TDXWavList::FreeChannel() {
  for (int i = 0; i < kWavVoices; ++i) {
    plat::AudioVoice* v = voices_[i].get();
    if (!v) continue;
    const std::uint32_t status = v->Status();
    if (status & plat::kAudioLost) v->Restore();
    // With voices 0 and 1 playing and 2 idle this gives 2; with all three playing the loop ends
    // and kWavVoices tells Play that none is free.
    if (!(status & plat::kAudioPlaying)) return i;
  }
  return kWavVoices;
}

int TDXWavList::Play(int loop, std::int32_t pan, std::int32_t volume) {
  if (!Option.SoundEffect) return kWavNotPlayed;
  if (!loaded_) Load();
  // The two volumes add up, -500 and -300 giving -800; the 64-bit sum cannot wrap, and a result
  // below kWavQuietest takes no voice.
  const std::int64_t attenuated = std::int64_t{volume} + Option.SoundVolume;
  if (attenuated < kWavQuietest) return kWavNotPlayed;
  const int voice = FreeChannel();
  if (voice == kWavVoices) return kWavNotPlayed;
  plat::AudioVoice* v = voices_[voice].get();
  v->SetPosition(0);
  v->SetPan(pan);
  v->SetVolume(static_cast<std::int32_t>(std::min<std::int64_t>(attenuated, INT32_MAX)));
  // Only a loop of exactly 1 repeats; other values play once.
  if (!v->Play(loop == 1)) return kWavNotPlayed;
  return voice;
}

plat::AudioVoice* TDXWavList::Existing(int voice) const {
  // The -1 that Play returns for no voice falls outside the range, so callers may pass it on and
  // nothing happens.
  return voice >= 0 && voice < kWavVoices ? voices_[voice].get() : nullptr;
}

const plat::AudioVoice* TDXWavList::Voice(int voice) const { return Existing(voice); }

void TDXWavList::Stop(int voice) {
  if (plat::AudioVoice* v = Existing(voice)) v->Stop();
}

void TDXWavList::SetVolume(int voice, std::int32_t volume) {
  // Passed on as given: unlike Play, this does not add Option.SoundVolume.
  if (plat::AudioVoice* v = Existing(voice)) v->SetVolume(volume);
}

void TDXWavList::SetPan(int voice, std::int32_t pan) {
  if (plat::AudioVoice* v = Existing(voice)) v->SetPan(pan);
}

int TDXWavList::IsPlaying(int voice) {
  const plat::AudioVoice* v = Existing(voice);
  return v && (v->Status() & plat::kAudioPlaying) ? 1 : 0;
}
