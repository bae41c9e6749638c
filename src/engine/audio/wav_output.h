// A WAV file of the mix: 48 kHz, 16-bit, stereo, with the null device's timing (the frame's real
// time), for headless runs.
//
// Contract:
// - Open truncates the file and writes a header; Write appends the mix, each sample saturated to
//   -1..1 and rounded to 16 bits; Close fixes the header's sizes and closes the file.
// - Every write is checked: Close returns false (and `Error` says why) when any byte did not
//   reach the file, so a run never reports an incomplete file as written.
#pragma once

#include "engine/audio/audio_system.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vek::engine {

class WavFileOutput final : public NullAudioOutput {
public:
    WavFileOutput() = default;
    ~WavFileOutput() override;
    WavFileOutput(const WavFileOutput&) = delete;
    WavFileOutput& operator=(const WavFileOutput&) = delete;

    /// False (with Error set) when the file cannot be opened for writing.
    bool Open(const std::filesystem::path& path);
    void Write(const float* samples, int64_t frames) override;
    /// Finishes the file; false when it is incomplete.
    bool Close();
    const std::string& Error() const { return error_; }

private:
    bool WriteHeader(uint32_t dataBytes);
    void Fail(const char* what);

    std::FILE* file_ = nullptr;
    uint64_t dataBytes_ = 0;
    std::vector<int16_t> pcm_;
    std::string error_;
};

}  // namespace vek::engine
