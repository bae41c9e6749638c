// Shared pieces of the end-to-end tests: a scratch folder per test and a way to run `vek` in it
// with a data folder of its own, so no test touches the user's persistent keys.
#pragma once

#include "e2e/e2e_scripts.h"
#include "e2e/event_lines.h"
#include "e2e/picture.h"
#include "e2e/run_process.h"
#include "engine/core/log.h"
#include "engine/store/data_dir.h"
#include "engine/store/store.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vek::e2e {

class VekTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = TestScratchDir("vek_e2e");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    /// Points `content_` at a copy of the shipped content, made on the first call, whose `file`
    /// (a path under the content root) has its first `from` replaced by `to`.
    void EditContent(const std::string& file, const std::string& from, const std::string& to) {
        if (content_ == VEK_CONTENT_DIR) {
            std::filesystem::copy(VEK_CONTENT_DIR, Path("content"), std::filesystem::copy_options::recursive);
            content_ = Path("content");
        }
        const std::filesystem::path path = content_ / file;
        std::string text = Read(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no '" << from << "'";
        text.replace(at, from.size(), to);
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// Runs vek with `args`, its data folder inside the scratch folder.
    ProcessResult Vek(std::vector<std::string> args, ProcessOptions options = {}) const {
        options.setEnv.emplace_back("VEK_DATA_DIR", (dir_ / "data").string());
        options.unsetEnv.push_back("VEK_CONTENT_DIR");
        return RunProcess(VEK_BINARY, args, options);
    }

    /// Writes the keys a playthrough leaves after the fourth phase into the data folder: consent
    /// given, continue from checkpoint 5 (the next start is phase 5's entrance).
    void FromCheckpointFive() const {
        engine::Log log;
        auto keys = engine::KeyValueStore::Open(Path("data") / engine::kStoreFileName, log);
        keys->Set("隐私条款", 1);
        keys->Set("是否从主菜单开始", 0);
        keys->Set("阶段", 5);
    }

    /// A screenshot run on `content_` through SDL's offscreen driver: frame `atFrame` (with
    /// `extra` arguments) written to `file`.
    ProcessResult Screenshot(const std::filesystem::path& file, int atFrame, std::vector<std::string> extra) const {
        std::vector<std::string> args{"--content",   content_.string(), "--screenshot",
                                      file.string(), "--at-frame",      std::to_string(atFrame)};
        args.insert(args.end(), extra.begin(), extra.end());
        return Vek(args, {{{"SDL_VIDEODRIVER", "offscreen"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
    }

    /// Frame `atFrame` of a screenshot run (see Screenshot) written to `name` in the scratch folder
    /// and read back; a failed run is a test failure and gives a picture holding the error.
    Picture ScreenshotPicture(const std::string& name, int atFrame, std::vector<std::string> extra) const {
        const std::filesystem::path file = Path(name);
        const ProcessResult run = Screenshot(file, atFrame, std::move(extra));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        Picture picture = LoadPicture(file);
        if (!picture) ADD_FAILURE() << picture.error;
        return picture;
    }

    /// A headless run of `frames` frames with `script` on `content_`; returns its parsed event log.
    std::vector<EventLine> Headless(int frames, const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--headless",      "--frames", std::to_string(frames),       "--content",
                                      content_.string(), "--events", Path("events.jsonl").string()};
        if (!script.empty()) {
            args.push_back("--input");
            args.push_back(Write("input.txt", script).string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        ProcessResult run = Vek(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        std::vector<EventLine> events = ParseEventLog(Read(Path("events.jsonl")), error);
        EXPECT_EQ(error, "");
        return events;
    }

    /// `Headless` on the duel of phase 3 with the player's stick free (e2e_scripts.h).
    std::vector<EventLine> Fight(int frames, const std::string& script) {
        return Headless(frames, kTakeTheStick + script, kFight);
    }

    std::filesystem::path dir_;
    /// The content root of `Headless` runs: the shipped one unless a test points it at its own.
    std::filesystem::path content_ = VEK_CONTENT_DIR;
};

}  // namespace vek::e2e
