/*
 * Carries the mix from the main thread to SDL's audio thread. The mixer asks FramesWanted how much
 * is missing and passes that to Write, while SDL calls back into Pull whenever the device needs
 * samples. The two sides share the ring and two counters that only grow, each stored by one side
 * alone; their difference is what is queued.
 */
#include "engine/audio/sdl_audio_device.h"

#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace vek::engine {

namespace {
constexpr size_t kRingSamples = 16384;  // 8192 stereo frames, a power of two
}

SdlAudioDevice::SdlAudioDevice() : ring_(kRingSamples, 0.0f) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->device_ == 0) {
        error = SDL_GetError();
        // The destructor does nothing while device_ is 0, so the subsystem started above has to be
        // given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0) return;
    // Closing comes first because it ends the callbacks, which use the ring; after it the members
    // can be destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudioDevice::FramesWanted(double) {
    const uint64_t queued = written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
    // The counters are in samples, two to a frame: 3000 queued samples are 1500 frames, so 548
    // more are wanted.
    const int64_t queuedFrames = static_cast<int64_t>(queued / 2);
    return std::max<int64_t>(kLatencyFrames - queuedFrames, 0);
}

void SdlAudioDevice::Write(const float* samples, int64_t frames) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    const uint64_t free = kRingSamples - (w - read_.load(std::memory_order_acquire));
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(frames) * 2, free);
    for (uint64_t i = 0; i < count; ++i) ring_[(w + i) & (kRingSamples - 1)] = samples[i];
    // Stored after the samples are in place, and paired with the acquire load in Pull: published
    // earlier, the audio thread could read slots that are not filled yet.
    written_.store(w + count, std::memory_order_release);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Pull(reinterpret_cast<float*>(stream),
                                             static_cast<int64_t>(bytes) / static_cast<int64_t>(sizeof(float)));
}

void SdlAudioDevice::Pull(float* out, int64_t samples) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t available = written_.load(std::memory_order_acquire) - r;
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(samples), available);
    for (uint64_t i = 0; i < count; ++i) out[i] = std::clamp(ring_[(r + i) & (kRingSamples - 1)], -1.0f, 1.0f);
    std::memset(out + count, 0, static_cast<size_t>(samples - static_cast<int64_t>(count)) * sizeof(float));
    read_.store(r + count, std::memory_order_release);
}

}  // namespace vek::engine
