// Audio clips: sound read from Ogg Vorbis files, at the mixer's rate.
//
// Contract:
// - Every clip plays at `kMixRate` frames per second; a file at another rate, with more than two
//   channels, empty, or that does not decode is refused when it loads, with the reason.
// - A clip up to `kStreamAfterSeconds` long is decoded once, when it loads, and shared by every
//   source that plays it; a longer one (music) keeps only its file and length, and each source
//   that plays it streams it from the file.
// - `AudioClipRef` is what content fields hold: a path to an .ogg file under the content root,
//   read by audio_types.h. An empty reference holds no clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

inline constexpr int kMixRate = 48000;               // frames per second of every clip and the mixer
inline constexpr double kStreamAfterSeconds = 10.0;  // longer clips stream from their file

class AudioClip {
public:
    /// Opens `file` (an .ogg); nullptr with `error` set when it cannot be used.
    static std::shared_ptr<const AudioClip> Load(const std::string& file, std::string name, std::string& error);
    /// A clip made in code from decoded `samples` (interleaved, 1 or 2 channels, at kMixRate).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);

    /// The clip's name: its file name without folder and extension ("hit_light").
    const std::string& Name() const { return name_; }
    const std::string& File() const { return file_; }
    int Channels() const { return channels_; }
    /// Length in frames of kMixRate.
    int64_t Frames() const { return frames_; }
    /// Length in seconds of real time.
    double Length() const { return static_cast<double>(frames_) / kMixRate; }
    bool Streamed() const { return samples_.empty(); }
    /// The decoded samples, interleaved by channel (empty when streamed).
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::string name_;
    std::string file_;
    int channels_ = 0;
    int64_t frames_ = 0;
    std::vector<float> samples_;
};

class AudioClipRef {
public:
    AudioClipRef() = default;
    explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
    const AudioClip* Get() const { return clip_.get(); }
    const AudioClip* operator->() const { return clip_.get(); }
    explicit operator bool() const { return clip_ != nullptr; }
    friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;

private:
    std::shared_ptr<const AudioClip> clip_;
};

/// Reads frames of one clip from its start: from memory, or from the file of a streamed clip.
/// Opening a streamed clip allocates its decoder; reading never allocates.
class ClipReader {
public:
    ClipReader() = default;
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    /// Starts reading `clip` (or nothing) from frame 0; false when a streamed file no longer opens.
    bool Open(const AudioClip* clip);
    void Close();
    /// Back to frame 0.
    void Rewind();
    /// Adds up to `frames` stereo frames times the gain, which moves linearly from `gainFrom` to
    /// `gainTo` over `frames`, into `out` (interleaved L R); returns the frames read (fewer at the
    /// clip's end).
    int64_t MixInto(float* out, int64_t frames, float gainFrom, float gainTo);
    int64_t Position() const { return position_; }
    /// Whether every frame of the clip has been read.
    bool AtEnd() const { return clip_ && position_ >= clip_->Frames(); }

private:
    int64_t Read(float* block, int64_t frames);  // interleaved in the clip's channels

    const AudioClip* clip_ = nullptr;
    void* stream_ = nullptr;  // the decoder of a streamed clip
    int64_t position_ = 0;
    std::vector<float> block_;  // a streamed clip's decoded block
};

}  // namespace vek::engine
