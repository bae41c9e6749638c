// Structure-aware mutation for the content fuzz target. Byte-level mutation of YAML mostly breaks
// the syntax and never gets past the parser; this mutator parses the input's text, changes its
// tree the way a careless author would (a value of another kind or type in a field, a record
// moved or copied elsewhere, an entry dropped or repeated, a scalar from elsewhere in the file,
// an edge value), and writes it back. Half of the time, or when the text does not parse, the
// input gets libFuzzer's own byte-level mutation (with the YAML dictionary), so syntax is fuzzed
// too.
#include <yaml-cpp/yaml.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Values that break readers: out-of-range and non-finite numbers, empty and null values, the
// other kinds, names that are nearly right.
const char* const kEdgeScalars[] = {"-1", "0",  "1e39",  "-2147483649", "4294967296", "nan", ".inf", "-.inf",
                                    "",   "~",  "null",  "true",        "0x10",       "1.5", "-0",   "9999999",
                                    "/",  "..", "../..", "/Root",       "Idle",       "x",   "阶段", "Track"};

struct Site {
    YAML::Node node;
    YAML::Node parent;  // undefined for the root
    size_t index = 0;   // the entry's position in its parent
};

/// The nodes of a tree, each once (aliases are followed only the first time; a cycle stops).
void Collect(const YAML::Node& node, const YAML::Node& parent, size_t index, std::vector<Site>& sites, int depth) {
    if (sites.size() > 20'000 || depth > 64) return;
    for (const Site& s : sites)
        if (s.node.is(node)) return;
    sites.push_back({node, parent, index});
    size_t i = 0;
    if (node.IsSequence())
        for (const YAML::Node& child : node) Collect(child, node, i++, sites, depth + 1);
    else if (node.IsMap())
        for (const auto& entry : node) Collect(entry.second, node, i++, sites, depth + 1);
}

/// A copy of `parent` without its entry `index` (or with it twice).
YAML::Node Edited(const YAML::Node& parent, size_t index, bool repeat) {
    YAML::Node result(parent.IsMap() ? YAML::NodeType::Map : YAML::NodeType::Sequence);
    size_t i = 0;
    if (parent.IsSequence()) {
        for (const YAML::Node& child : parent) {
            if (i != index || repeat) result.push_back(child);
            if (i++ == index && repeat) result.push_back(YAML::Clone(child));
        }
    } else {
        for (const auto& entry : parent)
            if (i++ != index) result[entry.first] = entry.second;
    }
    return result;
}

bool MutateTree(YAML::Node& root, std::mt19937& random) {
    std::vector<Site> sites;
    Collect(root, YAML::Node(), 0, sites, 0);
    if (sites.size() < 2) return false;
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    Site& target = sites[1 + pick(sites.size() - 1)];  // never the root itself
    const Site& other = sites[pick(sites.size())];
    const size_t kind = pick(6);
    switch (kind) {
        case 0:  // an edge value
            target.node = kEdgeScalars[pick(std::size(kEdgeScalars))];
            return true;
        case 1: {  // a scalar from elsewhere in the file (a type name, a path, a number)
            std::vector<const Site*> scalars;
            for (const Site& s : sites)
                if (s.node.IsScalar()) scalars.push_back(&s);
            if (scalars.empty()) return false;
            target.node = scalars[pick(scalars.size())]->node.Scalar();
            return true;
        }
        case 2:  // another value, of any kind, copied here
            if (other.node.is(root)) return false;
            target.node = YAML::Clone(other.node);
            return true;
        case 3:  // an empty value of another kind
            target.node = YAML::Node(target.node.IsMap() ? YAML::NodeType::Sequence : YAML::NodeType::Map);
            return true;
        case 4:    // an entry dropped
        case 5: {  // an entry repeated
            YAML::Node edited = Edited(target.parent, target.index, kind == 5);
            YAML::Node parent = target.parent;
            parent = edited;
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 random(seed);
    if (random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return LLVMFuzzerMutate(data, size, maxSize);
    std::string out(input.substr(0, newline + 1));
    try {
        YAML::Node root = YAML::Load(std::string(input.substr(newline + 1)));
        if (!MutateTree(root, random)) return LLVMFuzzerMutate(data, size, maxSize);
        YAML::Emitter emitter;
        emitter << root;
        if (!emitter.good()) return LLVMFuzzerMutate(data, size, maxSize);
        out += emitter.c_str();
        out += '\n';
    } catch (const YAML::Exception&) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
