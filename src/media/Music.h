// The background music player.
#pragma once

class TMusic {
 public:
  constexpr TMusic() = default;
  int Play(const char* name);
  void Stop();
  void Resume();
  void SetVolume(int volume);
  void Free();
};

extern TMusic BgMusic;
