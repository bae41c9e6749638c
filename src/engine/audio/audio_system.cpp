#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

int64_t NullAudioOutput::FramesWanted(double realSeconds) {
    owed_ += std::max(realSeconds, 0.0) * kMixRate;
    const double whole = std::floor(owed_ + 1e-6);  // a frame's time is rarely exact in binary
    owed_ -= whole;
    return static_cast<int64_t>(whole);
}

AudioSystem::AudioSystem(World& world) : world_(world) {
    block_.reserve(static_cast<size_t>(2 * kMixRate));  // one second; longer frames grow it once
    hook_ = world_.AddFrameHook(FramePhase::Render, [this] {
        // The real clock is kept in double: frame deltas summed as floats would drift.
        const double now = world_.GetTime().RealTime();
        const double passed = now - mixedUntil_;
        mixedUntil_ = now;
        Mix(output_->FramesWanted(passed));
    });
    mixedUntil_ = world_.GetTime().RealTime();
}

AudioSystem::~AudioSystem() { world_.RemoveFrameHook(hook_); }

void AudioSystem::Add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::SetGroupGain(AudioGroup group, float gain) {
    gains_[static_cast<size_t>(group)] = std::clamp(gain, 0.0f, 1.0f);
}

void AudioSystem::Remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::Mix(int64_t frames) {
    if (frames <= 0) return;
    block_.assign(static_cast<size_t>(frames * 2), 0.0f);
    for (AudioSource* source : sources_) source->MixInto(block_.data(), frames, GroupGain(source->Group()));
    output_->Write(block_.data(), frames);
}

}  // namespace vek::engine
