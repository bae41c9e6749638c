// The debug overlay in a screenshot: a `key F1 down` line of the input script shows it (and the
// collider view) in --screenshot runs as in the window.
#include "e2e/e2e_fixture.h"
#include "e2e/picture.h"

namespace vek::e2e {
namespace {

class DebugOverlayShot : public VekTest {
protected:
    /// Mean brightness (0..255) of the overlay's panel area in a screenshot of frame 20 of phase 3.
    double PanelBrightness(const std::string& name, const std::string& script) {
        const Picture picture = ScreenshotPicture(
            name + ".png", 20, {"--leveltest", "第三阶段", "--input", Write(name + ".txt", script).string()});
        if (!picture) return 0.0;
        double sum = 0.0;
        int count = 0;
        for (int y = 180; y < 300; ++y)
            for (int x = 20; x < 420; ++x, ++count) {
                const unsigned char* p = picture.At(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / count;
    }
};

TEST_F(DebugOverlayShot, F1InTheScriptShowsThePanelOverTheScene) {
    const double plain = PanelBrightness("plain", "# nothing pressed\n");
    const double shown = PanelBrightness("overlay", "5 key F1 down\n6 key F1 up\n");
    // The panel's dark backing covers that part of the scene.
    EXPECT_LT(shown, plain * 0.6) << "plain " << plain << ", with the overlay " << shown;
}

}  // namespace
}  // namespace vek::e2e
