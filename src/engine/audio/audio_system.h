// The world's mixer: every audio source mixed into one float stereo stream at kMixRate.
//
// Contract:
// - Each rendered frame, after every hook that may start, stop or change a source (the Render
//   phase), the mixer asks its output how many frames to mix, mixes every playing source into
//   one block (sources in the order they woke) and hands the block to the output.
// - Without an output the null device stands in: it wants the frame's real time in frames
//   (fractions carried over), so play positions, clip ends and waits for a piece's end follow
//   real time exactly as with a device. A device wants what keeps its buffer filled.
// - The block is handed over as floats; the output clips nothing: a WAV file or a device
//   converts and saturates.
// - No allocation in a steady frame: the block has room for the longest frame the world steps.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vek::engine {

class AudioSource;

/// Where mixed sound goes (a device, a file). Called on the main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Frames to mix now, after `realSeconds` of real time passed since the last call.
    virtual int64_t FramesWanted(double realSeconds) = 0;
    /// `frames` stereo frames, interleaved L R, of the mix.
    virtual void Write(const float* samples, int64_t frames) = 0;
};

/// The null device: wants the frame's real time, keeps nothing. Derived outputs keep the timing.
class NullAudioOutput : public AudioOutput {
public:
    int64_t FramesWanted(double realSeconds) override;
    void Write(const float*, int64_t) override {}

private:
    double owed_ = 0.0;  // frames of real time not mixed yet (less than one)
};

class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    static AudioSystem& Of(World& world) { return world.System<AudioSystem>(); }

    /// Sends the mix to `output` (not owned; nullptr: the null device).
    void SetOutput(AudioOutput* output) { output_ = output ? output : &null_; }

    /// Multiplies the volume of every source of `group` by `gain` (clamped to 0..1; 1 at first).
    void SetGroupGain(AudioGroup group, float gain);
    float GroupGain(AudioGroup group) const { return gains_[static_cast<size_t>(group)]; }

    void Add(AudioSource& source);
    void Remove(AudioSource& source);

    /// Mixes `frames` frames of every source and hands them to the output (the frame hook's work;
    /// public for outputs that pull more than one frame's worth).
    void Mix(int64_t frames);

private:
    World& world_;
    int hook_ = 0;
    double mixedUntil_ = 0.0;  // the real clock at the last mix
    NullAudioOutput null_;
    AudioOutput* output_ = &null_;
    std::vector<AudioSource*> sources_;
    std::vector<float> block_;
    std::array<float, static_cast<size_t>(AudioGroup::Count)> gains_{1.0f, 1.0f};
};

}  // namespace vek::engine
