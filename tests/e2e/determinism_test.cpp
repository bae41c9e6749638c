// The shipped fight (phase 3, through the game flow) is the same in every build: the event logs of
// fixed scripts hash to golden values kept here, and the sanitizer tree runs this same test
// against the same values, so a difference between optimisation levels or sanitizer
// instrumentation fails it too.
#include "e2e/e2e_fixture.h"
#include "e2e/e2e_scripts.h"

#include <fmt/format.h>

#include <cstdint>

namespace vek::e2e {
namespace {

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

struct GoldenRun {
    const char* name;
    int frames;
    const char* script;
    uint64_t golden;  // Fnv1a of the whole event log
};

// A change to the game that changes what these runs do changes their hashes: check the new logs
// (the failure names them), then put the hashes the failure prints here, in the same commit.
const GoldenRun kRuns[] = {
    {"combo", 320, kComboScript, 0xbe473bb486992141ull},
    {"move and dodge", 240,
     "20 stick 1 0\n60 stick 0 1\n90 button dodge down\n93 button dodge up\n120 stick -0.7 -0.7\n150 stick 0 0\n"
     "160 key O down\n163 key O up\n180 key J down\n183 key J up\n",
     0x93e7203226f3c2e4ull},
};

class Determinism : public VekTest {};

TEST_F(Determinism, TheShippedScriptsGiveTheirGoldenEventLogs) {
    for (const GoldenRun& run : kRuns) {
        Fight(run.frames, run.script);
        const std::string log = Read(Path("events.jsonl"));
        ASSERT_FALSE(log.empty()) << run.name;
        const uint64_t hash = Fnv1a(log);
        if (hash != run.golden) {
            const std::filesystem::path kept = Path(fmt::format("events-{:016x}.jsonl", hash));
            std::filesystem::copy_file(Path("events.jsonl"), kept);
            ADD_FAILURE() << fmt::format(
                "the event log of \"{}\" hashes to 0x{:016x}ull, the golden value is 0x{:016x}ull (log: {}). If the "
                "game was changed on purpose, check that log and put the new value in kRuns of {}.",
                run.name, hash, run.golden, kept.string(), __FILE__);
        }
    }
}

}  // namespace
}  // namespace vek::e2e
