/*
 * Looks up registered types by name or C++ type and uses them to turn YAML nodes into C++ values.
 * ReadFields walks a mapping, hands the value of a known key to that field's reader and then runs
 * the type's validators; ReadStruct and ReadKind call it again for nested records, so a whole
 * document is read by recursion. Enums, structs and kinds are looked up during the read, so they
 * must be registered before it starts. A bad value does not stop the work: its error goes to the
 * shared LoadContext, the plain value readers leave their target as it was, and reading goes on,
 * so one pass can gather many errors.
 */
#include "engine/content/type_registry.h"

#include "engine/content/assets.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace vek::engine {

// Names must match exactly, and the first match wins. The result points into `fields`, so it goes
// stale if that list is changed; ReadFields also relies on getting the same pointer for the same
// name to notice repeated keys.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// A kind that belongs to another family is not a component, so both the category and the family
// have to match.
bool TypeInfo::IsComponent() const {
    return category == TypeCategory::Kind && family == std::type_index(typeid(engine::Component));
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

// Enters an almost empty TypeInfo, with just name, category and type, and returns it for the
// caller to complete. The info lives on the heap, so the returned reference and the pointers in
// both maps stay valid when `types_` grows.
TypeInfo& TypeRegistry::Add(std::string name, TypeCategory category, std::type_index type) {
    VEK_ASSERT(!name.empty(), "a registered type needs a name");
    VEK_ASSERT(!byName_.contains(name), "type name registered twice");
    VEK_ASSERT(!byType_.contains(type), "C++ type registered twice");
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->category = category;
    info->type = type;
    TypeInfo& ref = *info;
    // `name` was moved from above, so the key has to be taken from the stored info.
    byName_.emplace(ref.name, &ref);
    byType_.emplace(type, &ref);
    types_.push_back(std::move(info));
    return ref;
}

// An unknown name gives null rather than an error; the caller knows the node and reports it there.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The error is placed at the deepest node of the path that exists, while the message keeps the
// full path. If "tracks[2].clips[0]" is written but has no "start", the position is that of
// clips[0]; if even "tracks" is absent, it is that of the record itself.
void ValidationContext::Error(std::string_view field, std::string_view message) {
    // Follows the path down the record as far as it is written: "tracks[2].clips[0].start".
    // Nodes are held by pointer: assigning a YAML::Node would rewrite the shared document.
    std::optional<YAML::Node> current;
    const YAML::Node* node = &record_;
    std::string_view rest = field;
    while (!rest.empty()) {
        std::optional<YAML::Node> next;
        if (rest.front() == '[') {
            const size_t close = rest.find(']');
            size_t index = 0;
            // For "[2]" `close` is 2 and the digits between the brackets are parsed. Without a ']'
            // `close` is npos, so the end is clamped here, and the next line must test for npos
            // before it adds `close` to the pointer. "[]" and "[2x]" end the walk.
            const auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + std::min(close, rest.size()), index);
            if (close == std::string_view::npos || ec != std::errc() || end != rest.data() + close) break;
            rest.remove_prefix(close + 1);
            // An index past the end leaves `next` empty, so the error lands on the list itself.
            if (node->IsSequence() && index < node->size()) next.emplace((*node)[index]);
        } else {
            if (rest.front() == '.') rest.remove_prefix(1);
            // A name ends at the nearer of '.' and '['. In "tracks[2].start" these are at 9 and 6,
            // so the name is "tracks". With neither present, npos makes substr take the rest.
            const size_t stop = std::min(rest.find('.'), rest.find('['));
            const std::string_view name = rest.substr(0, stop);
            rest.remove_prefix(name.size());
            if (node->IsMap())
                for (const auto& entry : *node)
                    if (entry.first.IsScalar() && entry.first.Scalar() == name) {
                        // The first of repeated keys is taken, which is also the one whose value
                        // ReadFields reads.
                        next.emplace(entry.second);
                        break;
                    }
        }
        if (!next) break;
        // `node` may point at the value in `current`, which is replaced here. That works because
        // `next` already holds its own handle to the child; `node` is then set to the new value.
        current.emplace(*next);
        node = &*current;
    }
    context_.ErrorAtField(node->Mark(), field, message);
}

// `at` may be an undefined node, such as an optional member that was not written. It has no
// position of its own, so the record's is used.
void ValidationContext::ErrorAt(const YAML::Node& at, std::string_view field, std::string_view message) {
    context_.ErrorAtField(at.IsDefined() ? at.Mark() : record_.Mark(), field, message);
}

// Reports a problem that lies in another file than the record being validated. The file and the
// field path are both replaced for this one error, since the current path describes a place in the
// record's own file.
void ValidationContext::ErrorIn(const std::string& file, const YAML::Node& at, std::string field,
                                std::string_view message) {
    LoadContext::FileScope scope(context_, file);
    LoadContext::PathReset path(context_, std::move(field));
    context_.Error(at, message);
}

namespace {

using content_detail::Describe;

// yaml-cpp tags a quoted scalar "!" and an explicit `!!str` with the long form. Both mean the text
// was meant as a string, so "5" in quotes is not taken for the number 5.
bool IsQuoted(const YAML::Node& node) { return node.Tag() == "!" || node.Tag() == "tag:yaml.org,2002:str"; }

/// A plain (unquoted) scalar's text, or nullptr after reporting `expected`.
const std::string* PlainScalar(LoadContext& context, const YAML::Node& node, std::string_view expected) {
    if (!node.IsScalar()) {
        context.Error(node, fmt::format("expected {}, found {}", expected, Describe(node)));
        return nullptr;
    }
    if (IsQuoted(node)) {
        context.Error(node, fmt::format("expected {}, found the string \"{}\"", expected, node.Scalar()));
        return nullptr;
    }
    // This points into the node's own data, so it must not be used after the node is gone.
    return &node.Scalar();
}

// The whole text has to be a number: "12px" and "" both fail. from_chars does not accept a leading
// '+', so it is removed first. `out` may already be changed when this returns false (12 for
// "12px"), which is why callers parse into a local.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

template <typename F>
void ReadFloating(LoadContext& context, const YAML::Node& node, F& out) {
    const std::string* text = PlainScalar(context, node, "a number");
    if (!text) return;
    F value{};
    // from_chars accepts words such as "inf" and "nan", so the finite test is needed to keep them
    // out of fields. A number too large for F, such as 1e40 for a float, already fails in
    // ParseNumber.
    if (!ParseNumber(*text, value) || !std::isfinite(value)) {
        context.Error(node, fmt::format("expected a number, found {}", Describe(node)));
        return;
    }
    out = value;
}

// All or nothing: the components go into a copy, which is stored if none of them failed. [1, x, 3]
// reports the x and leaves `out` as it was.
template <int N, typename V>
void ReadVector(LoadContext& context, const YAML::Node& node, V& out, std::string_view shape) {
    if (!node.IsSequence() || node.size() != N) {
        context.Error(node, fmt::format("expected {}, found {}", shape, Describe(node)));
        return;
    }
    V value = out;
    // ReadFloating returns nothing, so a grown error count is how a failed component is noticed.
    size_t before = context.Errors().size();
    for (int i = 0; i < N; ++i) ReadFloating(context, node[i], value[i]);
    if (context.Errors().size() == before) out = value;
}

// With two numbers the tangents keep the values `key` came with. After a false return `key` may be
// partly filled and should be dropped.
bool ReadKeyframe(LoadContext& context, const YAML::Node& node, Keyframe& key) {
    if (!node.IsSequence() || (node.size() != 2 && node.size() != 4)) {
        context.Error(node,
                      fmt::format("expected a key [time, value] or [time, value, inTangent, outTangent], found {}",
                                  Describe(node)));
        return false;
    }
    size_t before = context.Errors().size();
    ReadFloating(context, node[0], key.time);
    ReadFloating(context, node[1], key.value);
    if (node.size() == 4) {
        ReadFloating(context, node[2], key.inTangent);
        ReadFloating(context, node[3], key.outTangent);
    }
    return context.Errors().size() == before;
}

}  // namespace

namespace content_detail {

// For an absent key yaml-cpp's const lookup gives an invalid node, which throws from many of its
// calls. It is exchanged for a plain undefined node, so callers can test IsDefined and pass the
// result on.
YAML::Node Member(const YAML::Node& map, const char* key) {
    if (!map.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    const YAML::Node value = map[key];
    return value.IsDefined() ? value : YAML::Node(YAML::NodeType::Undefined);
}

std::string Describe(const YAML::Node& node) {
    if (!node.IsDefined() || node.IsNull()) return "nothing";
    if (node.IsSequence()) return "a list";
    if (node.IsMap()) return "a mapping";
    std::string text = node.Scalar();
    // Long values are shortened for messages: 41 characters become 37 plus three dots, 40 in all.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return fmt::format("'{}'", text);
}

// Just these six spellings count. "yes", "on" and a quoted "true" are errors.
void ReadScalar(LoadContext& context, const YAML::Node& node, bool& out) {
    const std::string* text = PlainScalar(context, node, "true or false");
    if (!text) return;
    if (*text == "true" || *text == "True" || *text == "TRUE")
        out = true;
    else if (*text == "false" || *text == "False" || *text == "FALSE")
        out = false;
    else
        context.Error(node, fmt::format("expected true or false, found {}", Describe(node)));
}

void ReadScalar(LoadContext& context, const YAML::Node& node, int& out) {
    const std::string* text = PlainScalar(context, node, "an integer");
    if (!text) return;
    // Parsing into a wider type lets 3000000000 be reported as out of range instead of as no
    // integer. "1.5" fails the parse because the '.' is left over.
    long long value = 0;
    if (!ParseNumber(*text, value)) {
        context.Error(node, fmt::format("expected an integer, found {}", Describe(node)));
        return;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        context.Error(node, fmt::format("integer {} is out of range", *text));
        return;
    }
    out = static_cast<int>(value);
}

void ReadScalar(LoadContext& context, const YAML::Node& node, float& out) { ReadFloating(context, node, out); }
void ReadScalar(LoadContext& context, const YAML::Node& node, double& out) { ReadFloating(context, node, out); }

// Unlike the number readers this takes quoted and plain scalars alike, so an unquoted 5 gives "5".
// A key with nothing after it is null, not a scalar, and is an error; an empty string has to be
// written as "".
void ReadScalar(LoadContext& context, const YAML::Node& node, std::string& out) {
    if (!node.IsScalar()) {
        context.Error(node, fmt::format("expected a string, found {}", Describe(node)));
        return;
    }
    out = node.Scalar();
}

void ReadScalar(LoadContext& context, const YAML::Node& node, Vec2& out) {
    ReadVector<2>(context, node, out, "[x, y]");
}
void ReadScalar(LoadContext& context, const YAML::Node& node, Vec3& out) {
    ReadVector<3>(context, node, out, "[x, y, z]");
}
void ReadScalar(LoadContext& context, const YAML::Node& node, Vec4& out) {
    ReadVector<4>(context, node, out, "[x, y, z, w]");
}

void ReadScalar(LoadContext& context, const YAML::Node& node, Quat& out) {
    Vec3 euler{0.0f};
    size_t before = context.Errors().size();
    ReadVector<3>(context, node, euler, "Euler degrees [x, y, z]");
    // On an error `euler` is still zero, so without this test a bad entry would replace the
    // existing rotation with one made from zero angles.
    if (context.Errors().size() == before) out = EulerToQuat(euler);
}

// Accepts a bare list of keys or a mapping with `keys:`. An unknown field in the mapping is
// reported, but the curve is still read and stored if its keys are good.
void ReadScalar(LoadContext& context, const YAML::Node& node, Curve& out) {
    // Nodes are held by pointer: assigning a YAML::Node would rewrite the shared document.
    const YAML::Node* keysNode = &node;
    // Holds the handle that `keysNode` points to, so it has to live until the keys have been read.
    std::optional<YAML::Node> mapped;
    if (node.IsMap()) {
        for (const auto& entry : node) {
            if (entry.first.IsScalar() && entry.first.Scalar() == "keys") {
                mapped.emplace(entry.second);
            } else {
                LoadContext::PathScope scope(context, entry.first.IsScalar() ? entry.first.Scalar() : "?");
                context.Error(entry.first, "unknown field (a curve mapping has only `keys:`)");
            }
        }
        if (!mapped) {
            context.Error(node, "a curve mapping needs `keys:`");
            return;
        }
        keysNode = &*mapped;
    }
    const YAML::Node& keys = *keysNode;
    if (!keys.IsSequence()) {
        context.Error(keys, fmt::format("expected a curve (a list of keys), found {}", Describe(keys)));
        return;
    }
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    bool ok = true;
    size_t i = 0;
    for (const YAML::Node& k : keys) {
        LoadContext::PathScope scope(context, "[" + std::to_string(i++) + "]");
        Keyframe key;
        // The call stands left of `&&` so that it still runs after an earlier key failed, and
        // later bad keys are reported too. A failed key is also pushed, but then `ok` is false and
        // the list is dropped.
        ok = ReadKeyframe(context, k, key) && ok;
        frames.push_back(key);
    }
    if (ok) out = Curve(std::move(frames));
}

// Null clears the path. Otherwise the resolved, normalised path is stored; in contrast to
// ReadAsset the content behind it is not loaded here.
void ReadScalar(LoadContext& context, const YAML::Node& node, AssetPath& out) {
    if (node.IsNull()) {
        out = AssetPath();
        return;
    }
    if (!node.IsScalar()) {
        context.Error(node, fmt::format("expected a content path, found {}", Describe(node)));
        return;
    }
    Assets* assets = context.GetAssets();
    if (!assets) {
        context.Error(node, "content paths need a content root");
        return;
    }
    std::string normalized, error;
    if (!assets->Resolve(node.Scalar(), normalized, error)) {
        context.Error(node, error);
        return;
    }
    out = AssetPath(std::move(normalized));
}

}  // namespace content_detail

namespace {

/// One declared value of `info` written at `node`, by name or by number; false after an error.
bool ReadDeclared(LoadContext& context, const YAML::Node& node, const TypeInfo& info, int& out) {
    if (!node.IsScalar()) {
        context.Error(node, fmt::format("expected a {} name or number, found {}", info.name, Describe(node)));
        return false;
    }
    const std::string& text = node.Scalar();
    long long number = 0;
    // Quoted digits skip this branch and are looked up as a name. A plain number must equal a
    // declared value; it is compared before any narrowing, so a huge number cannot wrap round to a
    // valid one.
    if (!IsQuoted(node) && ParseNumber(std::string_view(text), number)) {
        for (const auto& [name, value] : info.enumValues)
            if (value == number) {
                out = value;
                return true;
            }
        context.Error(node, fmt::format("{} is not a declared {} value", text, info.name));
        return false;
    }
    for (const auto& [name, value] : info.enumValues)
        if (name == text) {
            out = value;
            return true;
        }
    std::string names;
    for (const auto& [name, value] : info.enumValues) names += (names.empty() ? "" : ", ") + name;
    context.Error(node, fmt::format("unknown {} '{}' (one of: {})", info.name, text, names));
    return false;
}

/// A set of the flags of `info` written at `node`; false after an error.
bool ReadFlagSet(LoadContext& context, const YAML::Node& node, const TypeInfo& info, int& out) {
    // The list form ORs its elements together. An empty list gives 0, and after a bad element the
    // others are still read for their errors, but `out` stays unchanged.
    if (node.IsSequence()) {
        int flags = 0;
        bool ok = true;
        size_t i = 0;
        for (const YAML::Node& element : node) {
            LoadContext::PathScope scope(context, "[" + std::to_string(i++) + "]");
            int value = 0;
            if (ReadDeclared(context, element, info, value))
                flags |= value;
            else
                ok = false;
        }
        if (ok) out = flags;
        return ok;
    }
    long long number = 0;
    if (node.IsScalar() && !IsQuoted(node) && ParseNumber(std::string_view(node.Scalar()), number)) {
        long long all = 0;
        std::string bits;
        for (const auto& [name, value] : info.enumValues) {
            all |= value;
            // Lists the single-bit values for the message. 4 & 3 is 0, so 4 is named; 3 & 2 is 2,
            // so a declared combination such as 3 is left out, as is 0.
            if (value > 0 && (value & (value - 1)) == 0) bits += (bits.empty() ? "" : ", ") + std::to_string(value);
        }
        // With flags 1, 2 and 4 `all` is 7: 5 passes, as it has no bit outside 7, while 8 is
        // refused. 0 passes even if no flag declares it.
        if (number < 0 || (number & ~all) != 0) {
            context.Error(node,
                          fmt::format("{} is not a combination of {} flags ({})", node.Scalar(), info.name, bits));
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }
    // What is left is a single name, quoted text or a node of the wrong shape; ReadDeclared reads
    // it or reports it.
    return ReadDeclared(context, node, info, out);
}

}  // namespace

namespace content_detail {

// The registered `flags` setting decides whether lists and combined numbers are allowed. On false
// `out` is unchanged.
bool ReadEnum(LoadContext& context, const YAML::Node& node, std::type_index type, int& out) {
    const TypeInfo* info = context.Registry().Find(type);
    if (!info || info->category != TypeCategory::Enum) {
        context.Error(node, "the field's enumeration is not registered");
        return false;
    }
    return info->flags ? ReadFlagSet(context, node, *info, out) : ReadDeclared(context, node, *info, out);
}

bool ExpectSequence(LoadContext& context, const YAML::Node& node) {
    if (node.IsSequence()) return true;
    context.Error(node, fmt::format("expected a list, found {}", Describe(node)));
    return false;
}

bool ExpectMap(LoadContext& context, const YAML::Node& node) {
    if (node.IsMap()) return true;
    context.Error(node, fmt::format("expected a mapping, found {}", Describe(node)));
    return false;
}

bool ReadKey(LoadContext& context, const YAML::Node& key, std::string& out) {
    if (!key.IsScalar()) {
        context.Error(key, fmt::format("expected a name as key, found {}", Describe(key)));
        return false;
    }
    out = key.Scalar();
    return true;
}

// Nothing is bound here: the path is queued with `bind`, which runs later. Whatever `bind` writes
// to must therefore still be at the same place by then. Null queues nothing and leaves the field
// as it is.
void ReadObjectPath(LoadContext& context, const YAML::Node& node, std::string expected,
                    std::function<bool(Object&)> bind) {
    if (node.IsNull()) return;  // no reference
    if (!node.IsScalar() || node.Scalar().empty()) {
        context.Error(node, fmt::format("expected an object path, found {}", Describe(node)));
        return;
    }
    context.AddReference(node, node.Scalar(), std::move(expected), std::move(bind));
}

// Null is returned both for a null node and after an error, so the error list tells them apart.
// `path` is filled in before the asset is loaded and checked, so a filled path does not mean
// success.
std::shared_ptr<AssetSlot> ReadAsset(LoadContext& context, const YAML::Node& node, std::type_index type,
                                     std::string& path) {
    if (node.IsNull()) return nullptr;  // no asset
    if (!node.IsScalar()) {
        context.Error(node, fmt::format("expected an asset path, found {}", Describe(node)));
        return nullptr;
    }
    Assets* assets = context.GetAssets();
    if (!assets) {
        context.Error(node, "asset paths need a content root");
        return nullptr;
    }
    std::string error;
    if (!assets->Resolve(node.Scalar(), path, error)) {
        context.Error(node, error);
        return nullptr;
    }
    const Assets::Entry& entry = assets->LoadEntry(path);
    // Loading an asset can lead back here for the assets it names. If A names B and B names A, the
    // second request for A finds its entry still loading, and the circle is reported instead of
    // followed.
    if (entry.loading) {
        context.Error(node, fmt::format("'{}' refers back to itself through this reference", path));
        return nullptr;
    }
    if (!entry.value) {
        // The asset's own errors come first, to show the cause, followed by one at the reference
        // that needed it.
        context.Append(entry.errors);
        context.Error(node, fmt::format("asset '{}' has errors", path));
        return nullptr;
    }
    if (entry.type->type != type) {
        context.Error(node, fmt::format("'{}' is a {} asset, expected {}", path, entry.type->name,
                                        NameOf(context.Registry(), type)));
        return nullptr;
    }
    return entry.slot;
}

// Builds the object named by `type:` and returns it as a pointer to its family; the caller takes
// ownership. Errors in its fields do not make the result null, so a non-null result may still
// belong to a failed load.
void* ReadKind(LoadContext& context, const YAML::Node& node, std::type_index family) {
    if (node.IsNull()) return nullptr;
    if (!ExpectMap(context, node)) return nullptr;
    const YAML::Node typeNode = Member(node, "type");
    if (!typeNode.IsDefined()) {
        context.Error(node, "needs `type:` naming its kind");
        return nullptr;
    }
    if (!typeNode.IsScalar()) {
        LoadContext::PathScope scope(context, "type");
        context.Error(typeNode, fmt::format("expected a type name, found {}", Describe(typeNode)));
        return nullptr;
    }
    const TypeInfo* info = context.Registry().Find(typeNode.Scalar());
    // A known name is not enough: a struct, an enum or a kind of another family would not fit the
    // pointer this field expects.
    if (!info || info->category != TypeCategory::Kind || info->family != family) {
        LoadContext::PathScope scope(context, "type");
        context.Error(typeNode, fmt::format("'{}' is not a registered kind for this field", typeNode.Scalar()));
        return nullptr;
    }
    // Owns the new object through the type's own destroy function, so it is freed if reading its
    // fields throws.
    std::unique_ptr<void, void (*)(void*)> self(info->create(), info->destroy);
    ReadFields(context, node, *info, self.get(), {"type"});
    // The family base may lie at another address than the object itself, so the raw pointer must
    // go through `toFamily` before it is used as the family type.
    return info->toFamily(self.release());
}

// Reads into an object that already exists, so fields that are not written keep their present
// values.
void ReadStruct(LoadContext& context, const YAML::Node& node, std::type_index type, void* self) {
    const TypeInfo* info = context.Registry().Find(type);
    if (!info || info->category != TypeCategory::Struct) {
        context.Error(node, "the field's type is not registered as a struct");
        return;
    }
    ReadFields(context, node, *info, self);
}

// Serves error messages, so an unregistered type gives a phrase rather than a failure. The
// component base is answered before the lookup and needs no entry of its own.
std::string NameOf(const TypeRegistry& registry, std::type_index type) {
    if (type == std::type_index(typeid(engine::Component))) return "component";
    const TypeInfo* info = registry.Find(type);
    return info ? info->name : "unregistered type";
}

}  // namespace content_detail

// `self` must be an object of the type `info` describes, as the field readers and validators get
// it as a bare pointer. Fields missing from the mapping keep their values, and an unknown key is
// reported without stopping the rest. `skipKeys` names keys the caller has dealt with, such as
// `type` in ReadKind.
void ReadFields(LoadContext& context, const YAML::Node& node, const TypeInfo& info, void* self,
                std::initializer_list<std::string_view> skipKeys) {
    if (!content_detail::ExpectMap(context, node)) return;
    // A repeated key was reported by the parser. Reading it again would replace a value that
    // queued object references may already point into, so the first one counts.
    std::vector<const FieldInfo*> read;
    for (const auto& entry : node) {
        std::string key;
        if (!content_detail::ReadKey(context, entry.first, key)) continue;
        bool skipped = false;
        for (std::string_view s : skipKeys) skipped = skipped || s == key;
        if (skipped) continue;
        // Opened before the lookup so that an unknown key also appears in the error's path; nested
        // readers add their own parts below it.
        LoadContext::PathScope scope(context, key);
        const FieldInfo* field = info.FindField(key);
        if (!field) {
            context.Error(entry.first, fmt::format("unknown field of {}", info.name));
            continue;
        }
        if (std::find(read.begin(), read.end(), field) != read.end()) continue;
        read.push_back(field);
        field->read(self, context, entry.second);
    }
    ValidationContext validation(context, node);
    // Validators run after the whole mapping was read, so they can compare fields whatever order
    // they were written in. They run even when a field failed, so a validator must cope with
    // fields that still hold their earlier values.
    for (const auto& validator : info.validators) validator(self, validation);
}

}  // namespace vek::engine
