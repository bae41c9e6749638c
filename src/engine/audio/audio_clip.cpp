/*
 * Loads Ogg Vorbis sound and mixes it into stereo output. Load decodes a short clip into memory
 * and leaves a long one with only its file and length; an empty sample buffer marks a clip as
 * streamed. A ClipReader keeps one playback position, and its MixInto pulls frames from memory or,
 * through Read, from its own decoder. The reader holds a plain pointer, so the clip must outlive
 * its use.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/assert.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <fmt/format.h>
#include <algorithm>

namespace vek::engine {

namespace {

constexpr int64_t kBlockFrames = 1024;  // frames a streamed clip decodes at a time

stb_vorbis* OpenVorbis(const std::string& file, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &code, nullptr);
    if (!v) error = code == VORBIS_file_open_failure ? "cannot open the file" : "not an Ogg Vorbis file";
    return v;
}

}  // namespace

// The error string must come in empty, because it doubles as the failure flag for the checks
// below.
std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& file, std::string name, std::string& error) {
    stb_vorbis* v = OpenVorbis(file, error);
    if (!v) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->file_ = file;
    clip->channels_ = info.channels;
    clip->frames_ = stb_vorbis_stream_length_in_samples(v);
    if (static_cast<int>(info.sample_rate) != kMixRate)
        error = fmt::format("the clip is at {} Hz; clips play at {} Hz", info.sample_rate, kMixRate);
    else if (info.channels < 1 || info.channels > 2)
        error = fmt::format("the clip has {} channels; clips have 1 or 2", info.channels);
    else if (clip->frames_ <= 0)
        error = "the clip holds no sound";
    // At 48000 Hz the limit is 480000 frames: that many are still decoded here, one more streams.
    if (error.empty() && clip->Length() <= kStreamAfterSeconds) {
        clip->samples_.resize(static_cast<size_t>(clip->frames_ * info.channels));
        // The last argument counts floats over all channels, but the result counts frames: 480000
        // stereo frames ask for 960000 floats and return at most 480000.
        const int read = stb_vorbis_get_samples_float_interleaved(v, info.channels, clip->samples_.data(),
                                                                  static_cast<int>(clip->samples_.size()));
        if (read <= 0) error = "the clip does not decode";
        // The decoded count replaces the announced one, so readers do not run past samples_.
        clip->frames_ = read;
        clip->samples_.resize(static_cast<size_t>(std::max(read, 0) * info.channels));
    }
    stb_vorbis_close(v);
    if (!error.empty()) return nullptr;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    VEK_ASSERT(channels == 1 || channels == 2, "a clip has 1 or 2 channels");
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    // The division drops an incomplete last frame: 5 stereo samples count as 2 frames.
    clip->frames_ = static_cast<int64_t>(samples.size()) / channels;
    clip->samples_ = std::move(samples);
    return clip;
}

ClipReader::~ClipReader() { Close(); }

bool ClipReader::Open(const AudioClip* clip) {
    Close();
    clip_ = clip;
    if (!clip_ || !clip_->Streamed()) return true;
    std::string error;
    stream_ = OpenVorbis(clip_->File(), error);
    if (!stream_) {
        clip_ = nullptr;
        return false;
    }
    block_.resize(static_cast<size_t>(kBlockFrames * clip_->Channels()));
    return true;
}

void ClipReader::Close() {
    if (stream_) stb_vorbis_close(static_cast<stb_vorbis*>(stream_));
    stream_ = nullptr;
    clip_ = nullptr;
    position_ = 0;
}

void ClipReader::Rewind() {
    position_ = 0;
    if (stream_) stb_vorbis_seek_start(static_cast<stb_vorbis*>(stream_));
}

// Adds to out, which needs room for 2 * frames floats. The last frame stops one step short of
// gainTo, so a following call that starts at gainTo continues the ramp: 0 to 1 over 4 frames gives
// 0, 0.25, 0.5, 0.75.
int64_t ClipReader::MixInto(float* out, int64_t frames, float gainFrom, float gainTo) {
    if (!clip_ || frames <= 0) return 0;
    const int channels = clip_->Channels();
    const float step = (gainTo - gainFrom) / static_cast<float>(frames);
    int64_t done = 0;
    while (done < frames) {
        const float* block = nullptr;
        int64_t got = 0;
        if (stream_) {
            got = Read(block_.data(), std::min(kBlockFrames, frames - done));
            block = block_.data();
        } else {
            got = std::min(frames - done, clip_->Frames() - position_);
            block = clip_->Samples().data() + position_ * channels;
            position_ += got;
        }
        // Also ends the loop when a decoder runs dry before the announced length; AtEnd then stays
        // false, which tells the caller the file was short.
        if (got <= 0) break;
        for (int64_t i = 0; i < got; ++i) {
            const float gain = gainFrom + step * static_cast<float>(done + i);
            const float left = block[i * channels];
            // For mono the added offset is 0, so both sides get the same sample.
            const float right = block[i * channels + channels - 1];
            out[(done + i) * 2] += left * gain;
            out[(done + i) * 2 + 1] += right * gain;
        }
        done += got;
    }
    return done;
}

int64_t ClipReader::Read(float* block, int64_t frames) {
    const int channels = clip_->Channels();
    const int64_t wanted = std::min(frames, clip_->Frames() - position_);
    if (wanted <= 0) return 0;
    const int got = stb_vorbis_get_samples_float_interleaved(static_cast<stb_vorbis*>(stream_), channels, block,
                                                             static_cast<int>(wanted * channels));
    position_ += std::max(got, 0);
    return std::max(got, 0);
}

}  // namespace vek::engine
