// Audio sources: a component that plays one clip at a time into the world's mixer.
//
// Contract:
// - `Play` starts the source's clip from its start (a clip already playing is cut off); `Stop`
//   ends it and puts the play position back to 0. Without a clip, Play does nothing.
// - The play position advances as the mixer mixes (audio_system.h): by the frame's real time
//   with the null device, by what the device consumes with one. A clip that reaches its end
//   stops (IsPlaying false, position 0), or starts over when `loop` is set.
// - The volume is clamped to 0..1 when set; a change takes effect over the next mixed block
//   (a linear ramp), so stepped fades do not click.
// - A source mixes only while it is active and enabled; otherwise its position holds.
// - Changing the clip stops the source.
// - `Group` (Music or Effects, the default) picks the mixer gain the volume is multiplied by
//   (AudioSystem::SetGroupGain): the player's volume settings.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace vek::engine {

class TypeRegistry;

enum class AudioGroup : uint8_t { Effects, Music, Count };

class AudioSource final : public Component {
public:
    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    AudioGroup Group() const { return group_; }
    /// The play position in seconds of real time from the clip's start.
    double Time() const { return static_cast<double>(reader_.Position()) / kMixRate; }

    /// Mixes the next `frames` stereo frames into `out` at `gain` times the volume and advances
    /// (the mixer's call).
    void MixInto(float* out, int64_t frames, float gain);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend void RegisterAudioTypes(TypeRegistry& registry);

    AudioClipRef clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    AudioGroup group_ = AudioGroup::Effects;
    bool playOnAwake_ = false;
    bool playing_ = false;
    float mixedVolume_ = 1.0f;  // the volume the last block ended at
    ClipReader reader_;
};

}  // namespace vek::engine
