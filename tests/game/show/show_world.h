// Test support for the cut-scene tracks and markers: a world with a director object "Director"
// whose sequence player plays sequences built in code, stepped at 0.1 s per frame.
#pragma once

#include "engine/core/world.h"
#include "engine/sequencer/sequence.h"
#include "engine/sequencer/sequence_player.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vek::game::test {

class ShowWorld {
public:
    // Outlive the world, as loaded content does.
    std::deque<engine::SequenceAsset> sequences;
    std::vector<std::string> events;  // event lines from "ev" on; outlive the world that writes them
    engine::World world;
    engine::Object& director = world.CreateObject("Director");
    engine::SequencePlayer& player = director.AddComponent<engine::SequencePlayer>();

    ShowWorld() {
        world.Events().AddListener(
            [this](const std::string& line) { events.push_back(line.substr(line.find("\"ev\""))); });
    }

    engine::SequenceAsset& NewSequence(double duration, std::string name = "Show") {
        engine::SequenceAsset& seq = sequences.emplace_back();
        seq.duration = duration;
        seq.name = std::move(name);
        return seq;
    }
    /// Adds a track of kind TrackT named `name`, bound to `binding`, holding one clip of ClipT.
    template <typename TrackT, typename ClipT>
    ClipT& AddClip(engine::SequenceAsset& seq, double start, double duration, std::string name = "T",
                   std::string binding = "") {
        engine::SequenceTrack* track = seq.FindTrack(name);
        if (!track || !dynamic_cast<TrackT*>(track)) {
            seq.tracks.push_back(std::make_unique<TrackT>());
            track = seq.tracks.back().get();
            track->name = std::move(name);
            track->binding = std::move(binding);
        }
        auto settings = std::make_unique<ClipT>();
        ClipT& ref = *settings;
        track->clips.push_back({start, duration, "clip", std::move(settings)});
        return ref;
    }
    void Play(const engine::SequenceAsset& seq) {
        player.SetSequence(&seq);
        player.Play();
    }
    void Frames(int count, double dt = 0.1) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    /// The events of kind `kind` seen so far.
    std::vector<std::string> Events(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.starts_with("\"ev\":\"" + kind + "\"")) out.push_back(e);
        return out;
    }
};

}  // namespace vek::game::test
