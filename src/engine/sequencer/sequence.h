// Sequence assets: tracks of clips and markers, shared by every player that plays them.
//
// Definitions are authored data, checked once at load and never written at run time, except the
// per-track mute flag, which lives on the shared asset on purpose (muting a track mutes it for
// every player). A clip's settings create a fresh behaviour for every run of a sequence.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

class Object;
class SequencePlayer;
class ClipBehaviour;
struct SequenceTrack;
struct SequenceClip;
class SequenceAsset;

/// Authored settings of one clip. Each clip kind derives from it and builds its behaviour,
/// copying whatever settings the behaviour needs.
class ClipSettings {
public:
    virtual ~ClipSettings() = default;
    virtual std::unique_ptr<ClipBehaviour> CreateBehaviour() const = 0;
};

/// What a behaviour's hook is told about its clip and player.
struct ClipContext {
    SequencePlayer& player;
    const SequenceAsset& sequence;
    const SequenceTrack& track;
    const SequenceClip& clip;
    /// The object the clip's track is bound to (nullptr when the binding did not resolve).
    Object* bound;

    /// Seconds of sequence time since the clip's start.
    double ClipTime() const;
    /// The player's time in seconds of sequence time.
    double PlayerTime() const;
    /// Seconds the play head advanced in this evaluation (0 on jumps and first evaluations).
    double DeltaTime() const;
};

/// Run-time object of one clip for one run of a sequence. Hooks, in the order the player calls
/// them, are listed in sequence_player.h.
///
/// Behaviours are built for every run, so their memory is recycled: a behaviour deleted leaves
/// its block on a free list kept per size (16-byte steps up to kRecycledSize), and the next
/// behaviour of that size is constructed in it. Once every behaviour a fight needs has been met,
/// starting a run takes nothing from the heap. Blocks are aligned as plain operator new aligns.
class ClipBehaviour {
public:
    static constexpr std::size_t kRecycledSize = 1024;
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    virtual ~ClipBehaviour() = default;
    virtual void OnSequenceStarted(const ClipContext&) {}
    virtual void OnClipStarted(const ClipContext&) {}
    virtual void OnClipStopped(const ClipContext&) {}
    virtual void OnSequenceStopped(const ClipContext&) {}
    virtual void BeforeEvaluate(const ClipContext&) {}
    virtual void Evaluate(const ClipContext&) {}
};

/// A notification delivered when the play head passes its time. Marker kinds derive from it;
/// one instance is shared by every player of the asset, so delivery never writes to it.
class Marker {
public:
    virtual ~Marker() = default;
    double time = 0.0;  // seconds of sequence time
};

/// Implemented by components that receive the markers delivered to their object.
class NotificationReceiver {
public:
    virtual ~NotificationReceiver() = default;
    virtual void OnNotify(const SequencePlayer& origin, const Marker& marker) = 0;
};

struct SequenceClip {
    double start = 0.0;     // seconds of sequence time
    double duration = 0.0;  // seconds of sequence time
    std::string name;
    std::unique_ptr<ClipSettings> settings;

    double End() const { return start + duration; }
};

/// A track. Track kinds derive from it (a kind fixes which clip settings its clips hold); game
/// code finds tracks by name.
struct SequenceTrack {
    virtual ~SequenceTrack() = default;
    std::string name;  // e.g. "AttackTrack"
    /// Path of the bound object: empty or "." is the player's object, "a/b" a descendant of it,
    /// "/Root/a" a path from a scene root.
    std::string binding;
    bool muted = false;
    std::vector<SequenceClip> clips;
    std::vector<std::unique_ptr<Marker>> markers;
};

/// A track that holds only markers.
struct MarkerTrack : SequenceTrack {};

/// Clips keep their authored order within a track (hooks of one track run in that order).
/// The asset indexes itself on first use (duration, markers by time); build it completely before
/// playing it: only the mute flags may change afterwards.
class SequenceAsset {
public:
    std::string name;
    /// Authored length in seconds, which loading checks holds every clip and marker; 0 when none
    /// is declared: the sequence then lasts to its last clip end or marker.
    double duration = 0.0;
    std::vector<std::unique_ptr<SequenceTrack>> tracks;
    /// Markers on the sequence itself, delivered to the player's object.
    std::vector<std::unique_ptr<Marker>> markers;

    /// Length in seconds of sequence time.
    double Duration() const;

    /// The first track with exactly this name, or nullptr.
    const SequenceTrack* FindTrack(std::string_view trackName) const;
    SequenceTrack* FindTrack(std::string_view trackName);

    struct MarkerRef {
        double time;
        int track;  // index into tracks, or -1 for markers on the sequence itself
        const Marker* marker;
    };
    /// Every marker in time order (ties: sequence markers first, then track order).
    const std::vector<MarkerRef>& MarkersByTime() const;

private:
    void Index() const;
    mutable bool indexed_ = false;
    mutable double length_ = 0.0;
    mutable std::vector<MarkerRef> markersByTime_;
};

}  // namespace vek::engine
