// Test support: loads a scratch sequence whose one marker track holds the markers a test writes,
// through the game's registry, so marker kinds are read as shipped content is.
#pragma once

#include "engine/content/content.h"
#include "engine/sequencer/sequence.h"
#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vek::game::test {

class MarkerContent : public ::testing::Test {
protected:
    MarkerContent() {
        root_ = TestScratchDir("vek_markers");
        std::filesystem::remove_all(root_);
        RegisterGameTypes(registry_);
    }
    ~MarkerContent() override { std::filesystem::remove_all(root_); }

    /// Writes `text` to `path` under the scratch root.
    void WriteFile(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    /// Loads a sequence whose only track holds `markers` (YAML list lines, each starting at column
    /// 6, so the first is on line 7); errors go to `errors`.
    engine::AssetRef<engine::SequenceAsset> Load(const std::string& markers,
                                                 std::vector<engine::ContentError>& errors) {
        WriteFile(
            "sequences/M.yaml",
            "type: Timeline\nduration: 1\ntracks:\n  - type: MarkerTrack\n    name: Markers\n    markers:\n" + markers);
        assets_.emplace(root_, registry_);
        return assets_->Load<engine::SequenceAsset>("sequences/M.yaml", errors);
    }
    template <typename M>
    static const M& At(const engine::SequenceAsset& seq, size_t i) {
        return dynamic_cast<const M&>(*seq.tracks.at(0)->markers.at(i));
    }
    /// Expects each marker line to fail to load with an error on line 7 that names `error`.
    void ExpectLoadErrors(std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (const auto& [marker, error] : cases) {
            SCOPED_TRACE(marker);
            std::vector<engine::ContentError> errors;
            EXPECT_FALSE(Load(std::string("      - ") + marker + "\n", errors));
            ASSERT_FALSE(errors.empty());
            const std::string text = errors[0].ToString();
            EXPECT_EQ(text.rfind("sequences/M.yaml:7:", 0), 0u) << text;
            EXPECT_NE(text.find(error), std::string::npos) << text;
        }
    }

    std::filesystem::path root_;
    engine::TypeRegistry registry_;
    std::optional<engine::Assets> assets_;
};

}  // namespace vek::game::test
