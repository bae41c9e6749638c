// The shipped game's screen effects: the finisher's negative flash (masked by the edge picture)
// and black-and-white beat come from its sequence; before it the arena keeps its colours (region
// statistics of screenshots).
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include "e2e/picture.h"

#include <algorithm>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

struct Region {
    double greyShare = 0;      // pixels whose channels differ by less than 12
    double red = 0, blue = 0;  // mean channels
    double dangerShare = 0;    // pixels of the danger colour (hot yellow)
};

/// Statistics of the part of the picture between the interface's corners.
Region Measure(const fs::path& file, int x0, int y0, int x1, int y1) {
    const Picture picture = LoadPicture(file);
    Region r;
    if (!picture) return r;
    int grey = 0, danger = 0, count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = picture.At(x, y);
            grey += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 12;
            danger += p[0] > 190 && p[1] > 140 && p[0] - p[2] > 70;
            r.red += p[0];
            r.blue += p[2];
            ++count;
        }
    r.dangerShare = static_cast<double>(danger) / count;
    r.greyShare = static_cast<double>(grey) / count;
    r.red /= count;
    r.blue /= count;
    return r;
}

class ScreenEffects : public VekTest {
protected:
    /// Frame `frame` of the phase-3 combo fight, or of `phase` left to itself.
    fs::path Shot(int frame, const char* phase = nullptr) {
        const fs::path file = Path("frame" + std::to_string(frame) + ".png");
        // Each shot is a first launch: the consent panel is agreed to at once so that it leaves the picture.
        std::string script = "1 click 同意\n";
        if (!phase) script.append(kTakeTheStick).append(kComboScript);
        std::vector<std::string> args{"--input", Write("combo.txt", script).string(), "--data-dir",
                                      Path("data" + std::to_string(frame)).string()};
        if (phase)
            args.insert(args.end(), {"--leveltest", phase});
        else
            args.insert(args.end(), kFight.begin(), kFight.end());
        ProcessResult run = Screenshot(file, frame, args);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return file;
    }
};

TEST_F(ScreenEffects, TheFinisherFlashesTheNegativeAndThenGoesBlackAndWhite) {
    // The finisher's first frame in the phase-3 fight; its blade lands 0.15 s later (and holds for
    // the hit-stop).
    const std::vector<EventLine> events = Fight(400, kComboScript);
    const EventLine* finisher = Find(events, "skill", "name", "A3");
    ASSERT_NE(finisher, nullptr);
    const int f = static_cast<int>(finisher->frame);
    // The sky above the far wall, right of the pagoda (the duel camera looks down on the fight),
    // along the top edge; the sand of the arena in the middle and along the bottom edge.
    const fs::path before = Shot(f - 10), flash = Shot(f + 12);
    const Region skyBefore = Measure(before, 580, 4, 840, 24);
    const Region sandBefore = Measure(before, 200, 250, 400, 300);
    const Region sky = Measure(flash, 580, 4, 840, 24);
    const Region sand = Measure(flash, 200, 250, 400, 300);
    const Region sandAtTheBorder = Measure(flash, 300, 512, 600, 524);
    const Region beat = Measure(Shot(f + 30), 250, 60, 710, 260);
    EXPECT_GT(skyBefore.blue, skyBefore.red + 20) << "the sky is blue";
    EXPECT_GT(sandBefore.red, sandBefore.blue + 20) << "the sand is warm";
    EXPECT_LT(skyBefore.greyShare, 0.5);
    // The flash's mask is the edge picture the edge pass leaves in its render texture: the
    // negative burns in the middle and spares the border.
    EXPECT_GT(sand.blue, sand.red + 8) << "the sand in the middle turned toward its negative";
    EXPECT_GT(sandAtTheBorder.red, sandAtTheBorder.blue + 20) << "the sand along the border keeps its colour";
    EXPECT_GT(sky.blue, sky.red + 20) << "the sky along the border keeps its colour";
    EXPECT_GT(beat.greyShare, 0.95);
}

TEST_F(ScreenEffects, TheGroundUnderTheBossBlowBurnsOnlyWhileItsAttackWindowIsOpen) {
    // Phase 2 left alone: the boss's first cut (from the left or the right) opens its club's hit
    // volume 0.5 s in, for 0.3 s.
    const std::vector<EventLine> events = Headless(240, "1 click 同意\n", {"--leveltest", "第二阶段"});
    const auto cut = std::find_if(events.begin(), events.end(), [](const EventLine& e) {
        return e.kind == "skill" && (e.Field("name") == "LeftCut" || e.Field("name") == "RightCut");
    });
    ASSERT_NE(cut, events.end());
    const EventLine* sweep = &*cut;
    const int f = static_cast<int>(sweep->frame);
    const Region closed = Measure(Shot(f + 20, "第二阶段"), 200, 250, 760, 500);
    const Region open = Measure(Shot(f + 37, "第二阶段"), 200, 250, 760, 500);
    EXPECT_LT(closed.dangerShare, 0.01);
    EXPECT_GT(open.dangerShare, 0.03);
}

}  // namespace
}  // namespace vek::e2e
