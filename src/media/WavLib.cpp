#include "media/WavLib.h"

#include "engine/Files.h"
#include "engine/WvDebug.h"

// Not constinit: clang cannot constant-initialise the std::string names of
// libstdc++; the constructor has no side effects all the same.
TWavLib WavLib;

TWavLib::~TWavLib() {
  UnloadAll();
  slots_.DeleteItems();
}

int TWavLib::FindByName(std::string_view name) const { return slots_.FindByPath(MakeDataPath(name)); }

int TWavLib::FindFree() const { return slots_.FindFree(); }

int TWavLib::Load(std::string_view name) {
  if (name.empty()) return 0;
  // The slot is taken whether or not the sound loads.
  const int h = slots_.Acquire<TDXWavList>(MakeDataPath(name), [&](int slot, TWavList& sound) {
    names_[static_cast<std::size_t>(slot)] = std::string(name);
    sound.SetName(name);
    return true;
  });
  if (!h) DebugLog("TWavLib::Load(%.*s) Fail", static_cast<int>(name.size()), name.data());
  return h;
}

void TWavLib::Free(int h) {
  slots_.Release(h, [](TWavList& s) { s.Unload(); });
}

int TWavLib::Play(int h, int loop, std::int32_t pan, std::int32_t volume) {
  TWavList* s = slots_.Get(h);
  return s ? s->Play(loop, pan, volume) : kWavNotPlayed;
}

void TWavLib::Stop(int h, int voice) {
  if (TWavList* s = slots_.Get(h)) s->Stop(voice);
}

void TWavLib::SetVolume(int h, int voice, std::int32_t volume) {
  if (TWavList* s = slots_.Get(h)) s->SetVolume(voice, volume);
}

void TWavLib::SetPan(int h, int voice, std::int32_t pan) {
  if (TWavList* s = slots_.Get(h)) s->SetPan(voice, pan);
}

int TWavLib::IsPlaying(int h, int voice) {
  TWavList* s = slots_.Get(h);
  return s ? s->IsPlaying(voice) : 0;
}

// The position goes to the sound as given: the device's sounds ignore it.
void TWavLib::PlaceAt(int h, int x, int y) {
  if (TWavList* s = slots_.Get(h)) s->PlaceAt(x, y);
}

void TWavLib::UnloadAll() {
  slots_.ForEachItem([](int, TWavList& s) { s.Unload(); });
  slots_.ClearCounts();
}

void TWavLib::ReleaseAll() {
  slots_.ForEachItem([](int, TWavList& s) { s.Unload(); });
}

void TWavLib::LoadAll() {
  slots_.ForEachItem([](int, TWavList& s) { s.Load(); });
}

const std::string& TWavLib::Name(int h) const {
  static const std::string kNone;
  return TSlotLib<TWavList, kWavLibSlots>::IsHandle(h) ? names_[static_cast<std::size_t>(h)] : kNone;
}
