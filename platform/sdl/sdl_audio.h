// The PC speaker: a square wave on the SDL audio device.
#pragma once

#include <SDL.h>

#include <atomic>

namespace pc::sdl {

class Speaker {
public:
  Speaker() = default;
  Speaker(const Speaker &) = delete;
  Speaker &operator=(const Speaker &) = delete;
  ~Speaker();

  // Sounds hz until the next call (0: silence). Opens the audio device on
  // the first tone; without one the speaker stays silent.
  void tone(unsigned hz);

private:
  static void fill(void *self, Uint8 *stream, int length);

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  int rate_ = 44100;
  std::atomic<unsigned> hz_{0};
  double phase_ = 0; // position within the wave's period, 0..1 (audio thread only)
};

} // namespace pc::sdl
