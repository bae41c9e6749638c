/*
 * Reads a LevelState from a content node, trying a list of names first, then a plain number, then
 * a single name. List elements are joined with OR, and numbers are checked against the mask of
 * declared flags. A value that fails leaves `out` as it was.
 */
#include "game/flow/level_state.h"

#include "engine/content/type_registry.h"

#include <charconv>
#include <string>

namespace vek::game {

namespace {

constexpr int32_t kAllFlags = static_cast<int32_t>(LevelState::All);

/// An unquoted integer scalar; false for anything else.
bool PlainInteger(const YAML::Node& node, long long& out) {
    // A quoted "96" carries a string tag and is therefore looked up as a name.
    if (!node.IsScalar() || node.Tag() == "!" || node.Tag() == "tag:yaml.org,2002:str") return false;
    std::string_view text = node.Scalar();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: "12a" parses as 12 but stops before the end.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void ReadScalar(engine::LoadContext& context, const YAML::Node& node, LevelState& out) {
    using engine::content_detail::ReadEnum;
    if (node.IsSequence()) {
        int32_t flags = 0;
        bool ok = true;
        size_t i = 0;
        for (const YAML::Node& element : node) {
            engine::LoadContext::PathScope scope(context, "[" + std::to_string(i++) + "]");
            int value = 0;
            // A bad element does not end the loop, so the later ones are still read.
            if (ReadEnum(context, element, typeid(LevelState), value))
                flags |= value;
            else
                ok = false;
        }
        if (ok) out = static_cast<LevelState>(flags);
        return;
    }
    long long number = 0;
    if (PlainInteger(node, number)) {
        // The mask is 254: 96 (64 + 32) and 0 pass, 1 and 256 have a bit outside it.
        if (number < 0 || (number & ~static_cast<long long>(kAllFlags)) != 0) {
            context.Error(node, node.Scalar() + " is not a combination of LevelState flags (2, 4, 8, 16, 32, 64, 128)");
            return;
        }
        out = static_cast<LevelState>(number);
        return;
    }
    int value = 0;
    if (ReadEnum(context, node, typeid(LevelState), value)) out = static_cast<LevelState>(value);
}

}  // namespace vek::game
