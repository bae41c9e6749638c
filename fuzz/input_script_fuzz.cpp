// Fuzz target: any bytes as an input script. The parser must never crash, and what it returns
// must keep its promises: errors and events never both, events in frame order, lines in range.
#include "app/input_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vek::app::InputScriptResult result = vek::app::ParseInputScript(text, "fuzz.txt");
    if (!result.Ok() && !result.script.events.empty()) std::abort();
    const auto& events = result.script.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].frame < 0 || events[i].line < 1) std::abort();
        if (i > 0 && events[i - 1].frame > events[i].frame) std::abort();
    }
    return 0;
}
