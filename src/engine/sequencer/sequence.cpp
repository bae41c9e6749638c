/*
 * Recycles the memory of clip behaviours and derives an asset's length and time-ordered marker
 * list. Operator new takes a block from the free list of its size class or falls back to the heap;
 * operator delete pushes the block back, and one mutex guards the lists. The asset side is lazy:
 * Duration and MarkersByTime go through Index, which computes their results on the first call and
 * returns at once afterwards.
 */
#include "engine/sequencer/sequence.h"

#include "engine/sequencer/sequence_player.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace vek::engine {

namespace {

// Free blocks of recycled behaviours, one intrusive list per 16-byte size class. A freed block
// holds the link to the next one.
struct FreeBlock {
    FreeBlock* next;
};
constexpr std::size_t kSizeStep = 16;
constexpr std::size_t kSizeClasses = ClipBehaviour::kRecycledSize / kSizeStep;

struct BehaviourBlocks {
    std::mutex mutex;
    FreeBlock* free[kSizeClasses] = {};
};

BehaviourBlocks& Blocks() {
    static auto* blocks = new BehaviourBlocks;  // never destroyed: behaviours may die at exit
    return *blocks;
}

// Rounds up to a 16-byte step: sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63, the last
// of the 64 lists.
std::size_t SizeClass(std::size_t size) { return (size + kSizeStep - 1) / kSizeStep - 1; }

}  // namespace

void* ClipBehaviour::operator new(std::size_t size) {
    if (size > kRecycledSize) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    BehaviourBlocks& blocks = Blocks();
    {
        std::lock_guard lock(blocks.mutex);
        if (FreeBlock* block = blocks.free[sizeClass]) {
            blocks.free[sizeClass] = block->next;
            return block;
        }
    }
    // Takes the full class size, since a later object of the same class may be larger: a request
    // for 40 bytes allocates 48.
    return ::operator new((sizeClass + 1) * kSizeStep);
}

void ClipBehaviour::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kRecycledSize) {
        ::operator delete(block);
        return;
    }
    // The virtual destructor makes size that of the complete object, so the block returns to the
    // class it was allocated from.
    const std::size_t sizeClass = SizeClass(size);
    BehaviourBlocks& blocks = Blocks();
    std::lock_guard lock(blocks.mutex);
    auto* freed = ::new (block) FreeBlock{blocks.free[sizeClass]};
    blocks.free[sizeClass] = freed;
}

double ClipContext::ClipTime() const { return player.GetTime() - clip.start; }
double ClipContext::PlayerTime() const { return player.GetTime(); }
double ClipContext::DeltaTime() const { return player.EvaluationDelta(); }

void SequenceAsset::Index() const {
    if (indexed_) return;
    indexed_ = true;
    // The authored length is a lower bound here: 5 with a clip ending at 6 gives 6.
    double end = duration;
    markersByTime_.clear();
    for (auto& m : markers) {
        markersByTime_.push_back({m->time, -1, m.get()});
        end = std::max(end, m->time);
    }
    for (size_t t = 0; t < tracks.size(); ++t) {
        const SequenceTrack& track = *tracks[t];
        for (auto& c : track.clips) end = std::max(end, c.End());
        for (auto& m : track.markers) {
            markersByTime_.push_back({m->time, static_cast<int>(t), m.get()});
            end = std::max(end, m->time);
        }
    }
    // Stability keeps markers with equal times in the order they were pushed above.
    std::stable_sort(markersByTime_.begin(), markersByTime_.end(),
                     [](const MarkerRef& a, const MarkerRef& b) { return a.time < b.time; });
    length_ = end;
}

double SequenceAsset::Duration() const {
    Index();
    return length_;
}

const std::vector<SequenceAsset::MarkerRef>& SequenceAsset::MarkersByTime() const {
    Index();
    return markersByTime_;
}

const SequenceTrack* SequenceAsset::FindTrack(std::string_view trackName) const {
    for (auto& t : tracks)
        if (t->name == trackName) return t.get();
    return nullptr;
}

SequenceTrack* SequenceAsset::FindTrack(std::string_view trackName) {
    return const_cast<SequenceTrack*>(static_cast<const SequenceAsset*>(this)->FindTrack(trackName));
}

}  // namespace vek::engine
