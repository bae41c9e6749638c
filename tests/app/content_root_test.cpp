/*
 * Checks the order in which ResolveContentRoot looks for the content folder, using real folders in
 * a scratch directory. The path named by flag comes first, then the environment variable, then the
 * places around the executable's folder.
 */
#include "app/content_root.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vek::app {
namespace {

namespace fs = std::filesystem;

class ContentRootTest : public testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this binary in parallel.
        base_ = TestScratchDir("vek_content_root");
        // Clears what an interrupted earlier run may have left, since a stray folder would change
        // which candidate is found.
        fs::remove_all(base_);
        fs::create_directories(base_ / "build");
    }
    void TearDown() override { fs::remove_all(base_); }
    fs::path Make(const fs::path& relative) {
        fs::create_directories(base_ / relative);
        return base_ / relative;
    }
    fs::path base_;
};

TEST_F(ContentRootTest, FlagThenVariableThenBesideTheBinary) {
    // All the candidates exist at once, so each result shows precedence and not mere presence.
    const fs::path flag = Make("flag"), env = Make("env"), exe = base_ / "build";
    Make("content");
    Make("build/content");

    EXPECT_EQ(ResolveContentRoot(flag, env.c_str(), exe).path, flag);
    EXPECT_EQ(ResolveContentRoot(std::nullopt, env.c_str(), exe).path, env);
    EXPECT_EQ(ResolveContentRoot(std::nullopt, "", exe).path, (base_ / "content").lexically_normal());
    // With the folder beside build gone, the search reaches the one inside it.
    fs::remove_all(base_ / "content");
    EXPECT_EQ(ResolveContentRoot(std::nullopt, nullptr, exe).path, (exe / "content").lexically_normal());
}

TEST_F(ContentRootTest, AMissingNamedFolderIsAnErrorNotAFallThrough) {
    // A usable default exists, so falling through would return a path instead of an error.
    Make("content");
    const fs::path exe = base_ / "build";

    ContentRoot flag = ResolveContentRoot(base_ / "typo", nullptr, exe);
    EXPECT_TRUE(flag.path.empty());
    EXPECT_NE(flag.error.find("--content"), std::string::npos);

    ContentRoot env = ResolveContentRoot(std::nullopt, (base_ / "typo").c_str(), exe);
    EXPECT_TRUE(env.path.empty());
    EXPECT_NE(env.error.find("VEK_CONTENT_DIR"), std::string::npos);

    fs::remove_all(base_ / "content");
    ContentRoot none = ResolveContentRoot(std::nullopt, nullptr, exe);
    EXPECT_TRUE(none.path.empty());
    EXPECT_NE(none.error.find("--content DIR"), std::string::npos);
}

}  // namespace
}  // namespace vek::app
