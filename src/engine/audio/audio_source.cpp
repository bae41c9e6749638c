/*
 * Plays one clip at a time into a stereo mix. Between Awake, which registers the source with the
 * world's AudioSystem, and OnDestroy, MixInto adds frames while the source is playing and enabled,
 * ramping from the last mixed volume to the new one.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

#include <algorithm>

namespace vek::engine {

void AudioSource::SetClip(AudioClipRef clip) {
    // The reader points at the old clip, so it is closed before the reference to that clip is
    // dropped.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!clip_) return;
    if (reader_.Open(clip_.Get())) {
        playing_ = true;
        mixedVolume_ = volume_;
    } else {
        playing_ = false;
        GetWorld().GetLog().Warn("audio: cannot open '{}' to play it", clip_->File());
    }
}

void AudioSource::Stop() {
    playing_ = false;
    reader_.Close();
}

void AudioSource::MixInto(float* out, int64_t frames, float gain) {
    if (!playing_ || !IsActiveAndEnabled()) return;
    const float from = mixedVolume_;
    const float to = volume_ * gain;
    mixedVolume_ = to;
    int64_t done = 0;
    while (true) {
        // Resumes the ramp where the last pass left it: with 512 frames wanted and 200 left in a
        // looping clip, the second pass begins 200/512 of the way.
        const float a = from + (to - from) * static_cast<float>(done) / static_cast<float>(frames);
        done += reader_.MixInto(out + done * 2, frames - done, a, to);
        if (!reader_.AtEnd()) {
            if (done < frames) Stop();  // a file that decodes shorter than it said
            return;
        }
        if (!loop_) {
            Stop();
            return;
        }
        reader_.Rewind();
        if (done == frames) return;
    }
}

void AudioSource::Awake() {
    SetVolume(volume_);  // a volume written in content is clamped like any other
    mixedVolume_ = volume_;
    AudioSystem::Of(GetWorld()).Add(*this);
    if (playOnAwake_) Play();
}

void AudioSource::OnDestroy() {
    AudioSystem::Of(GetWorld()).Remove(*this);
    Stop();
}

}  // namespace vek::engine
