/*
 * Produces a square wave from the frequency last requested. The program's thread stores it in an
 * atomic, and SDL's audio thread reads it whenever it needs another buffer.
 */
#include "platform/sdl/sdl_audio.h"

#include <cstdint>
#include <cstdio>

namespace pc::sdl {

namespace {
constexpr int16_t kAmplitude = 2500; // a speaker's beep, not a blast
}

Speaker::~Speaker() {
  if (device_) {
    // Closing stops the callback, which uses this object, before its members go.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Speaker::tone(unsigned hz) {
  // Stored before the early return, so later calls change or silence a device already running.
  hz_.store(hz);
  if (hz == 0 || tried_)
    return;
  // Set before trying, so a failure is reported once and not retried.
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quirnel: no sound: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Speaker::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    std::fprintf(stderr, "quirnel: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device opens paused, so the actual rate is in place before the callback first runs.
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

void Speaker::fill(void *self, Uint8 *stream, int length) {
  auto &speaker = *static_cast<Speaker *>(self);
  auto *samples = reinterpret_cast<int16_t *>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const unsigned hz = speaker.hz_.load();
  // Above what anyone hears, and what the sample rate can carry, is silence.
  if (hz == 0 || hz >= static_cast<unsigned>(speaker.rate_) / 2) {
    for (int i = 0; i < count; ++i)
      samples[i] = 0;
    speaker.phase_ = 0;
    return;
  }
  // At 44100 samples a second, 441 Hz steps by 0.01: about 50 samples high, then 50 low.
  const double step = static_cast<double>(hz) / speaker.rate_;
  for (int i = 0; i < count; ++i) {
    samples[i] = speaker.phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    speaker.phase_ += step;
    if (speaker.phase_ >= 1)
      speaker.phase_ -= 1;
  }
}

} // namespace pc::sdl
