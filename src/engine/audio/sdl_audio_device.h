// The SDL2 audio device: plays the mix on the default output.
//
// Contract:
// - Open starts SDL's audio subsystem and opens the default device at kMixRate, float stereo;
//   nullptr with `error` set when there is none or it refuses the format.
// - The main thread writes the mix into a ring buffer; SDL's audio thread reads it in its
//   callback. The hand-over is lock-free (one writer, one reader, atomic indices); an empty
//   ring plays silence, a full one drops the rest of a block.
// - FramesWanted keeps about `kLatencyFrames` queued, so sources advance at the pace the device
//   plays them, whatever the frame rate.
// - SDL stays out of this header.
#pragma once

#include "engine/audio/audio_system.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

class SdlAudioDevice final : public AudioOutput {
public:
    static constexpr int64_t kLatencyFrames = 2048;  // about 43 ms

    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int64_t FramesWanted(double realSeconds) override;
    void Write(const float* samples, int64_t frames) override;

private:
    SdlAudioDevice();
    static void Callback(void* self, unsigned char* stream, int bytes);
    void Pull(float* out, int64_t samples);

    uint32_t device_ = 0;
    std::vector<float> ring_;           // interleaved samples; capacity a power of two
    std::atomic<uint64_t> written_{0};  // samples ever written (main thread)
    std::atomic<uint64_t> read_{0};     // samples ever read (audio thread)
};

}  // namespace vek::engine
