/*
 * Turns mixed float blocks into 16-bit PCM behind a 44-byte header. The data size is known only at
 * the end, so Open writes the header with a size of 0, Write counts what it appends, and Close
 * seeks back to write the header again. The first failure is kept in error_ and decides what Close
 * returns.
 */
#include "engine/audio/wav_output.h"

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace vek::engine {

namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBytesPerSample = 2;
// The header stores 36 plus the data size in 32 bits, 36 being its own 44 bytes less the first 8.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;  // what the header's sizes can say

// Writes the lowest byte first on any host, as WAV requires: 48000 (0xBB80) becomes 80 BB 00 00.
void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

WavFileOutput::~WavFileOutput() {
    if (file_) std::fclose(file_);
}

bool WavFileOutput::Open(const std::filesystem::path& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = std::strerror(errno);
        return false;
    }
    pcm_.reserve(static_cast<size_t>(2 * kMixRate));
    return WriteHeader(0);
}

bool WavFileOutput::WriteHeader(uint32_t dataBytes) {
    std::array<uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    Put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    Put32(&h[16], 16);
    Put16(&h[20], 1);  // PCM
    Put16(&h[22], kChannels);
    Put32(&h[24], kMixRate);
    Put32(&h[28], kMixRate * kChannels * kBytesPerSample);
    Put16(&h[32], kChannels * kBytesPerSample);
    Put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataBytes);
    if (std::fwrite(h.data(), 1, h.size(), file_) == h.size()) return true;
    Fail("cannot write the header");
    return false;
}

void WavFileOutput::Fail(const char* what) {
    if (error_.empty()) error_ = what;
}

void WavFileOutput::Write(const float* samples, int64_t frames) {
    if (!file_ || frames <= 0) return;
    const size_t count = static_cast<size_t>(frames) * kChannels;
    if (dataBytes_ + count * kBytesPerSample > kMaxDataBytes) {
        Fail("the run is too long for one WAV file");
        return;
    }
    pcm_.resize(count);
    // Clamped before scaling, as a larger value would not fit 16 bits. 1.0 gives 32767, -1.0 gives
    // -32767, and 0.5 gives 16383.5, rounded to 16384.
    for (size_t i = 0; i < count; ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    if (std::fwrite(pcm_.data(), kBytesPerSample, count, file_) != count) Fail("cannot write the sound");
    dataBytes_ += count * kBytesPerSample;
}

bool WavFileOutput::Close() {
    if (!file_) return error_.empty();
    if (std::fseek(file_, 0, SEEK_SET) != 0)
        Fail("cannot finish the header");
    else
        WriteHeader(static_cast<uint32_t>(dataBytes_));
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(file_) != 0) Fail("cannot write the sound");
    file_ = nullptr;
    return error_.empty();
}

}  // namespace vek::engine
