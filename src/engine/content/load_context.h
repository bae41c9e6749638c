// Load context: where a content read is (file, field path) and what went wrong so far.
//
// Contract:
// - Errors carry the file (a path relative to the content root), 1-based line and column taken
//   from the YAML node they concern, a readable field path and a message.
// - A read never stops at the first error: every error of a file is collected, and callers use
//   nothing of a file whose context has errors.
// - Object references read from a scene or a template are queued here and resolved by the
//   builder once every object of the build exists; outside a build they are errors.
#pragma once

#include <yaml-cpp/yaml.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class Assets;
class Object;
class TypeRegistry;

struct ContentError {
    std::string file;
    int line = 0;    // 1-based; 0 when the error concerns the whole file
    int column = 0;  // 1-based
    std::string field;
    std::string message;

    /// "file:line:column: field: message"; the position is left out when line is 0 and the
    /// field part when there is no field.
    std::string ToString() const;
    friend bool operator==(const ContentError&, const ContentError&) = default;
};

/// Drops repeated errors (same text), keeping the first of each: an error of a shared asset or
/// template is reported once however many fields lead to it.
void RemoveRepeats(std::vector<ContentError>& errors);

/// An object path read from content, bound to its target once the whole build exists.
struct ObjectReference {
    Object* owner = nullptr;  // the object whose component (or entry) holds the field
    std::string path;         // "/Root/Child" (scene-wide) or "Child", "../Sibling", "." (relative)
    std::string expected;     // what the target must carry, for the error message ("object", "StateManager")
    std::function<bool(Object& target)> bind;  // false when the target lacks what is expected
    ContentError where;                        // position of the path, for the error
};

class LoadContext {
public:
    LoadContext(const TypeRegistry& registry, std::string file, Assets* assets = nullptr);

    const TypeRegistry& Registry() const { return registry_; }
    Assets* GetAssets() const { return assets_; }
    const std::string& File() const { return file_; }

    /// An error at `at` for the current field path.
    void Error(const YAML::Node& at, std::string_view message);
    void Error(const YAML::Mark& at, std::string_view message);
    /// An error at `at` for `field` appended to the current field path.
    void ErrorAtField(const YAML::Mark& at, std::string_view field, std::string_view message);
    /// Errors of another file (a referenced asset or template) that make this file unusable too.
    void Append(const std::vector<ContentError>& errors);

    bool HasErrors() const { return !errors_.empty(); }
    const std::vector<ContentError>& Errors() const { return errors_; }
    std::vector<ContentError> TakeErrors() { return std::move(errors_); }

    /// The field path of the value being read, e.g. "Player/Weapon/StateManager.Skills[2].input".
    const std::string& FieldPath() const { return path_; }
    /// Appends `part` to the field path while it lives: a name is joined with `separator`
    /// (omitted at the start of the path), an index or key part such as "[2]" is joined as is.
    class PathScope {
    public:
        PathScope(LoadContext& context, std::string_view part, char separator = '.');
        ~PathScope();
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;

    private:
        LoadContext& context_;
        size_t length_;
    };
    /// Replaces the field path while it lives (a new record: an object, an included template).
    class PathReset {
    public:
        PathReset(LoadContext& context, std::string path);
        ~PathReset();
        PathReset(const PathReset&) = delete;
        PathReset& operator=(const PathReset&) = delete;

    private:
        LoadContext& context_;
        std::string saved_;
    };
    /// Switches the file errors are reported against while it lives (an included template).
    class FileScope {
    public:
        FileScope(LoadContext& context, std::string file);
        ~FileScope();
        FileScope(const FileScope&) = delete;
        FileScope& operator=(const FileScope&) = delete;

    private:
        LoadContext& context_;
        std::string savedFile_;
        std::string savedPath_;
    };

    /// Object references go to `sink`, owned by `owner`; a null sink makes them errors.
    void SetReferenceSink(std::vector<ObjectReference>* sink, Object* owner) {
        references_ = sink;
        owner_ = owner;
    }
    /// Queues a reference read from `at`; reports an error when no build is collecting them.
    void AddReference(const YAML::Node& at, std::string path, std::string expected, std::function<bool(Object&)> bind);

    /// An error at `at` (converted to 1-based line and column) for `field`, not yet recorded.
    ContentError MakeError(const YAML::Mark& at, std::string field, std::string_view message) const;

private:
    const TypeRegistry& registry_;
    std::string file_;
    Assets* assets_;
    std::string path_;
    std::vector<ContentError> errors_;
    std::vector<ObjectReference>* references_ = nullptr;
    Object* owner_ = nullptr;
};

}  // namespace vek::engine
