// The debug overlay in a screenshot: a `key F1 down` line of the input script shows it (and the
// collider view) in --screenshot runs as in the window.
#include "e2e/e2e_fixture.h"

#include <stb_image.h>

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

class DebugOverlayShot : public VekTest {
protected:
    /// Mean brightness (0..255) of the overlay's panel area in a screenshot of frame 20 of phase 3.
    double PanelBrightness(const std::string& name, const std::string& script) {
        const fs::path file = Path(name + ".png");
        ProcessResult run = Vek({"--content", VEK_CONTENT_DIR, "--screenshot", file.string(), "--at-frame", "20",
                                 "--leveltest", "第三阶段", "--input", Write(name + ".txt", script).string()},
                                {{{"SDL_VIDEODRIVER", "offscreen"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        int width = 0, height = 0, channels = 0;
        stbi_uc* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (!data) {
            ADD_FAILURE() << file << ": " << stbi_failure_reason();
            return 0.0;
        }
        double sum = 0.0;
        int count = 0;
        for (int y = 180; y < 300; ++y)
            for (int x = 20; x < 420; ++x, ++count) {
                const stbi_uc* p = data + (static_cast<size_t>(y) * width + x) * 3;
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        stbi_image_free(data);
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
