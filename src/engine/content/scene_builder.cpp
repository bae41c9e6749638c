/*
 * Turns a scene or template document into objects of a World, or builds it in a scratch world just
 * to collect its errors. BuildFile drives the work inside one creation batch: a Builder walks the
 * entries depth first, creating objects and components and queueing references and build checks.
 * References are bound after the walk, because a path may name an object written later in the
 * file, and the checks run after that, on bound components. Errors of the file and its templates
 * meet in one LoadContext, and a single one makes Finish discard the whole build.
 */
#include "engine/content/scene_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vek::engine {

namespace {

using content_detail::Describe;

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

/// The keys both a plain object entry and a `template:` entry take (there they override the
/// template's root).
struct EntryKeys {
    // An empty optional means the key was not written, so Apply leaves that property as it is.
    // This is what lets a template's own value show through.
    std::optional<std::string> name;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    std::optional<bool> active;
    std::optional<YAML::Node> persistent;  // where `persistent: true` was written
};

// State of a single build. Call Scene or Entry first, then ResolveReferences, RunBuildChecks and
// Finish, in that order. It holds plain pointers to the objects and components it made, so these
// must stay alive until Finish.
class Builder {
public:
    /// `top` is the parent the build's top objects go under (null: they are roots).
    Builder(World& world, Assets& assets, LoadContext& context, Transform* top, bool outsideRootsLater)
        : world_(world), assets_(assets), context_(context), top_(top), outsideRootsLater_(outsideRootsLater) {}

    void Scene(const YAML::Node& document);
    /// Builds one object entry under `parent`; `label` names it in errors when it has no name.
    Object* Entry(const YAML::Node& node, Transform* parent, const std::string& parentPath, const std::string& label);
    void ResolveReferences();
    /// Runs the build checks of the components built (after ResolveReferences).
    void RunBuildChecks();
    /// Destroys everything built when `discard`; otherwise marks the persistent roots.
    void Finish(bool discard, bool deferDestroy);

    /// The top objects built: roots, or children of `top`.
    const std::vector<Object*>& Tops() const { return tops_; }

private:
    Object* FromTemplate(const YAML::Node& node, const YAML::Node& templateNode, Transform* parent);
    /// Builds the template file named at `templateNode` under `parent`.
    Object* BuildTemplate(const YAML::Node& templateNode, Transform* parent);
    /// Reads `key` into `keys` when it is one of the common keys; false otherwise.
    bool ReadCommonKey(const std::string& key, const YAML::Node& value, EntryKeys& keys);
    void Apply(Object& object, const EntryKeys& keys);
    void Components(Object& object, const YAML::Node& list);
    void Persistent(Object& object, const YAML::Node& at);
    Object* FindPath(Object* owner, std::string_view path) const;
    /// An absolute path whose root is not an object of this build.
    bool OutsideRoot(std::string_view path) const;

    World& world_;
    Assets& assets_;
    LoadContext& context_;
    Transform* top_;
    bool outsideRootsLater_;  // absolute paths to roots not built here are left to the including scene
    std::vector<Object*> tops_;
    // Root objects to mark in Finish. Waiting until then means a build that fails marks none of
    // them.
    std::vector<Object*> persistent_;
    std::vector<ObjectReference> references_;
    /// A component whose type has build checks, with where it was written.
    struct PendingCheck {
        const TypeInfo* info;
        const void* self;
        // A node is a handle that shares the document's data, so keeping one copies no content.
        // File and path are kept as strings because the context has moved on by the time the
        // checks run.
        YAML::Node record;
        std::string file;
        std::string path;
    };
    std::vector<PendingCheck> checks_;
    // The keys are views, not copies, so root names must not change while references are being
    // looked up.
    std::unordered_map<std::string_view, std::vector<Object*>> rootsByName_;  // filled to resolve references
    std::vector<std::string> templateStack_;                                  // templates being built, to refuse cycles
};

void Builder::Scene(const YAML::Node& document) {
    if (!document.IsMap()) {
        context_.Error(document, "a scene file is a mapping with `objects:`");
        return;
    }
    bool hasObjects = false;
    for (const auto& entry : document) {
        // A key that is not a scalar has no text to show; "?" stands in for it and falls into the
        // unknown key error below.
        std::string key = entry.first.IsScalar() ? entry.first.Scalar() : "?";
        LoadContext::PathScope scope(context_, key);
        if (key != "objects") {
            context_.Error(entry.first, "unknown key of a scene file (expected `objects:`)");
            continue;
        }
        // Set before the kind of the value is checked, so an `objects:` that is not a sequence is
        // not also reported as missing.
        hasObjects = true;
        if (!content_detail::ExpectSequence(context_, entry.second)) continue;
        size_t i = 0;
        for (const YAML::Node& object : entry.second) Entry(object, nullptr, "", fmt::format("objects[{}]", i++));
    }
    if (!hasObjects) context_.Error(document, "a scene file needs `objects:`");
}

// Builds the object and what hangs under it, and returns null when the node is not a mapping or
// its template cannot be built. Other errors are recorded and the walk goes on, so one run finds
// as many as it can; the half-right object goes away in Finish.
Object* Builder::Entry(const YAML::Node& node, Transform* parent, const std::string& parentPath,
                       const std::string& label) {
    LoadContext::PathReset reset(context_, JoinPath(parentPath, label));
    if (!node.IsMap()) {
        context_.Error(node, fmt::format("expected an object entry (a mapping), found {}", Describe(node)));
        return nullptr;
    }
    if (const YAML::Node templateNode = content_detail::Member(node, "template"); templateNode.IsDefined())
        return FromTemplate(node, templateNode, parent);

    EntryKeys keys;
    // The name is read ahead of the other keys because CreateObject and the field path of later
    // errors need it. Without a usable name the label takes its place: the second child of "Root"
    // is then "Root/children[1]" instead of "Root/Sword".
    if (const YAML::Node nameNode = content_detail::Member(node, "name"); nameNode.IsDefined()) {
        LoadContext::PathScope scope(context_, "name");
        ReadCommonKey("name", nameNode, keys);
    } else {
        context_.Error(node, "an object entry needs `name:`");
    }
    const std::string name = keys.name.value_or(label);
    const std::string path = JoinPath(parentPath, name);
    LoadContext::PathReset named(context_, path);

    Object& object = world_.CreateObject(name, parent);
    // Objects deeper in the build have a parent made by this build, which cannot be top_. A
    // template root is recorded here too, by the Entry call that creates it, so FromTemplate must
    // not add it again.
    if (parent == top_) tops_.push_back(&object);

    // Components are created before children whatever order the file uses, so that creation
    // order (and with it callback order) follows the hierarchy.
    std::optional<YAML::Node> components, children;  // copies bind; assignment would rewrite the document
    for (const auto& entry : node) {
        std::string key;
        if (!content_detail::ReadKey(context_, entry.first, key)) continue;
        LoadContext::PathScope scope(context_, key);
        const YAML::Node& value = entry.second;
        // The name was handled above; reading it again would report a bad one twice.
        if (key == "name" || ReadCommonKey(key, value, keys)) {
            continue;
        } else if (key == "tag") {
            std::string tag;
            ReadValue(context_, value, tag);
            if (!tag.empty()) object.SetTag(std::move(tag));
        } else if (key == "layer") {
            int layer = 0;
            // A grown error count tells that the read failed. The layer is then left alone instead
            // of being set from a value that was not read.
            const size_t before = context_.Errors().size();
            ReadValue(context_, value, layer);
            if (context_.Errors().size() != before) continue;
            if (layer < 0 || layer > 31)
                context_.Error(value, fmt::format("layer {} is outside 0..31", layer));
            else
                object.SetLayer(layer);
        } else if (key == "components") {
            components.emplace(value);
        } else if (key == "children") {
            children.emplace(value);
        } else {
            context_.Error(entry.first, "unknown key of an object entry");
        }
    }
    // Keys may come in any order, so they are applied once the loop has seen them all. Doing it
    // before Components means a component is added to an object that already has its name,
    // transform and active state.
    Apply(object, keys);
    if (components) Components(object, *components);
    if (children) {
        // This scope serves the error about a wrong kind of node; each child entry resets the
        // field path to its own.
        LoadContext::PathScope scope(context_, "children");
        if (content_detail::ExpectSequence(context_, *children)) {
            size_t i = 0;
            for (const YAML::Node& child : *children)
                Entry(child, &object.GetTransform(), path, fmt::format("children[{}]", i++));
        }
    }
    return &object;
}

// True means the key is known, even if its value was bad and an error was recorded. Callers rely
// on this to avoid reporting a known key as unknown as well.
bool Builder::ReadCommonKey(const std::string& key, const YAML::Node& value, EntryKeys& keys) {
    if (key == "name") {
        std::string name;
        const size_t before = context_.Errors().size();
        ReadValue(context_, value, name);
        if (context_.Errors().size() != before) return true;
        // FindPath splits at '/', so an object named "Left/Hand" would be looked for as "Hand"
        // under "Left".
        if (name.empty() || name.find('/') != std::string::npos)
            context_.Error(value, "an object name is not empty and has no '/'");
        else
            keys.name = std::move(name);
    } else if (key == "position") {
        ReadValue(context_, value, keys.position.emplace());
    } else if (key == "rotation") {
        ReadValue(context_, value, keys.rotation.emplace());
    } else if (key == "scale") {
        Vec3 scale{1.0f};
        const size_t before = context_.Errors().size();
        ReadValue(context_, value, scale);
        if (context_.Errors().size() != before) return true;
        // A zero scale collapses the object and what hangs under it; a negative one mirrors it,
        // which colliders and facing do not follow.
        if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f)
            context_.Error(value, "every component of a scale must be above 0");
        else
            keys.scale = scale;
    } else if (key == "active") {
        ReadValue(context_, value, keys.active.emplace());
    } else if (key == "persistent") {
        bool persistent = false;
        ReadValue(context_, value, persistent);
        // Writing false records nothing, the same as leaving the key out. For true the node itself
        // is kept, so that Persistent can point at it if the object turns out not to be a root.
        if (persistent) keys.persistent.emplace(value);
    } else {
        return false;
    }
    return true;
}

// Runs twice on the root of an included template: first with the template's own keys, then with
// those of the including entry. If the template sets position 1 0 0 and scale 2 2 2 and the entry
// gives position 5 0 0, the object ends at 5 0 0 with scale 2 2 2.
void Builder::Apply(Object& object, const EntryKeys& keys) {
    Transform& transform = object.GetTransform();
    if (keys.name) object.SetName(*keys.name);
    if (keys.position) transform.SetLocalPosition(*keys.position);
    if (keys.rotation) transform.SetLocalRotation(*keys.rotation);
    if (keys.scale) transform.SetLocalScale(*keys.scale);
    if (keys.active) object.SetActive(*keys.active);
    if (keys.persistent) Persistent(object, *keys.persistent);
}

Object* Builder::FromTemplate(const YAML::Node& node, const YAML::Node& templateNode, Transform* parent) {
    // The entry's own keys are read first, in this file, then applied to the template's root.
    EntryKeys overrides;
    for (const auto& entry : node) {
        std::string key;
        if (!content_detail::ReadKey(context_, entry.first, key) || key == "template") continue;
        LoadContext::PathScope scope(context_, key);
        if (!ReadCommonKey(key, entry.second, overrides))
            context_.Error(entry.first,
                           "cannot be combined with `template:` (only name, position, rotation, scale, active, "
                           "persistent)");
    }

    // References are resolved after the whole walk, so they see the overridden name: a template
    // root "Enemy" included with `name: Boss` is indexed as "Boss". On null the reason is already
    // in the context.
    Object* object = BuildTemplate(templateNode, parent);
    if (object) Apply(*object, overrides);
    return object;
}

Object* Builder::BuildTemplate(const YAML::Node& templateNode, Transform* parent) {
    LoadContext::PathScope scope(context_, "template");
    if (!templateNode.IsScalar()) {
        context_.Error(templateNode, fmt::format("expected a template path, found {}", Describe(templateNode)));
        return nullptr;
    }
    std::string path, error;
    if (!assets_.Resolve(templateNode.Scalar(), path, error)) {
        context_.Error(templateNode, error);
        return nullptr;
    }
    // The stack holds the templates being built right now, not those already done, so two siblings
    // may use the same one. Paths are compared in normalised form, so another spelling of a path
    // does not hide a cycle. The file BuildFile opened is not on the stack; a template that
    // includes itself is therefore entered once more before it is refused.
    if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) {
        context_.Error(templateNode, fmt::format("template '{}' includes itself", path));
        return nullptr;
    }
    std::vector<ContentError> errors;
    const YAML::Node* document = assets_.Document(path, errors);
    // A document with duplicate keys still comes back, so its errors must be taken over even when
    // there is something to build. A template used several times may bring the same errors each
    // time; BuildFile drops the repeats.
    context_.Append(errors);
    if (!document) {
        context_.Error(templateNode, fmt::format("template '{}' cannot be parsed", path));
        return nullptr;
    }

    // From here errors name the template file, and the empty parent path below starts their field
    // path at the template's root. Both return to the including entry at the end of the function.
    LoadContext::FileScope file(context_, path);
    templateStack_.push_back(path);
    Object* object = Entry(*document, parent, "", "template root");
    templateStack_.pop_back();
    return object;
}

void Builder::Persistent(Object& object, const YAML::Node& at) {
    // Tests the real parent, not the place in the file: a template root with `persistent: true` is
    // accepted as a root of a scene but refused when included under `children:`.
    if (object.GetTransform().Parent()) {
        LoadContext::PathScope scope(context_, "persistent");
        context_.Error(at, "only root objects can be persistent");
        return;
    }
    persistent_.push_back(&object);
}

void Builder::Components(Object& object, const YAML::Node& list) {
    if (!list.IsSequence()) {
        LoadContext::PathScope scope(context_, "components");
        content_detail::ExpectSequence(context_, list);
        return;
    }
    // References read from the fields below belong to this object. The sink is cleared after the
    // loop, so a reference read elsewhere becomes an error instead of being tied to the wrong
    // object.
    context_.SetReferenceSink(&references_, &object);
    size_t i = 0;
    for (const YAML::Node& node : list) {
        const std::string label = fmt::format("components[{}]", i++);
        if (!node.IsMap()) {
            LoadContext::PathScope scope(context_, label);
            context_.Error(node,
                           fmt::format("expected a component (a mapping with `type:`), found {}", Describe(node)));
            continue;
        }
        const YAML::Node typeNode = content_detail::Member(node, "type");
        const TypeInfo* info = typeNode.IsScalar() ? context_.Registry().Find(typeNode.Scalar()) : nullptr;
        // An unregistered name and a registered type that is not a component end in the same
        // error.
        if (!info || !info->IsComponent()) {
            LoadContext::PathScope scope(context_, label + ".type");
            if (!typeNode.IsDefined())
                context_.Error(node, "a component needs `type:`");
            else
                context_.Error(typeNode, fmt::format("unknown component type {}", Describe(typeNode)));
            continue;
        }
        LoadContext::PathScope scope(context_, info->name, '/');
        void* self = info->create();
        // The base part of a component may lie at another address than the object itself, so
        // toFamily converts the pointer before the cast. The unique_ptr takes over before the
        // fields are read, so an exception there does not leak the component; `self` stays usable
        // after the move below.
        std::unique_ptr<engine::Component> component(static_cast<engine::Component*>(info->toFamily(self)));
        ReadFields(context_, node, *info, self, {"type"});
        // The checks wait because references in the fields just read are still unbound.
        if (!info->buildChecks.empty()) checks_.push_back({info, self, node, context_.File(), context_.FieldPath()});
        object.AddComponent(std::move(component));
    }
    context_.SetReferenceSink(nullptr, nullptr);
}

// Walks one part at a time. From "Player/Weapon", the path "../Shield" goes up to "Player" and
// then down to its child "Shield"; "." stays at the owner. Returns null when a step leads nowhere.
Object* Builder::FindPath(Object* owner, std::string_view path) const {
    auto split = [](std::string_view& rest) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // "A/B/C" yields "A" and leaves "B/C". The last part leaves an empty rest, which ends the
        // caller's loop.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        return part;
    };
    if (path.front() == '/') {
        std::string_view rest = path.substr(1);
        std::string_view rootName = split(rest);
        // Roots of this build come before the rest of the world. With two roots named "Enemy" of
        // which the second alone has a child "Gun", "/Enemy/Gun" finds that one, since a root
        // without the rest of the path is passed over.
        if (auto named = rootsByName_.find(rootName); named != rootsByName_.end())
            for (Object* root : named->second) {
                if (rest.empty()) return root;
                if (Transform* t = root->GetTransform().Find(rest)) return &t->GetObject();
            }
        return world_.Find(path);
    }
    Object* current = owner;
    std::string_view rest = path;
    while (current && !rest.empty()) {
        std::string_view part = split(rest);
        if (part == ".") continue;
        if (part == "..") {
            // Going above a root gives null and ends the walk, so such a path counts as not found.
            Transform* up = current->GetTransform().Parent();
            current = up ? &up->GetObject() : nullptr;
            continue;
        }
        // An empty part, as in "A//B", matches nothing.
        Transform* child = part.empty() ? nullptr : current->GetTransform().Find(part);
        current = child ? &child->GetObject() : nullptr;
    }
    return current;
}

bool Builder::OutsideRoot(std::string_view path) const {
    if (path.empty() || path.front() != '/') return false;
    // For "/HUD/Bar" the second slash is at 4, so 3 characters from position 1 give "HUD". For
    // "/HUD" there is no second slash; the count is then huge and substr cuts it to the end of the
    // text. Needs rootsByName_ filled.
    const std::string_view root = path.substr(1, path.find('/', 1) - 1);
    return !rootsByName_.count(root);
}

void Builder::ResolveReferences() {
    // Absolute paths look up the build's roots by name: a scan per reference would make a large
    // scene quadratic. Roots of one name keep their build order.
    for (Object* top : tops_)
        if (!top->GetTransform().Parent()) rootsByName_[top->Name()].push_back(top);
    std::vector<ContentError> errors;
    for (ObjectReference& reference : references_) {
        Object* target = reference.owner ? FindPath(reference.owner, reference.path) : nullptr;
        // A template checked alone cannot know the roots of the scene that will include it. With a
        // root "Door", a path "/HUD/Bar" is passed over, while a missing "/Door/Handle" is still
        // an error.
        if (!target && outsideRootsLater_ && OutsideRoot(reference.path)) continue;
        // The stored error already has its file, position and field, so just the message is added.
        // Recording it through the context's Error would use the place where the context is now.
        ContentError error = reference.where;
        if (!target) {
            error.message = fmt::format("no object at path '{}'", reference.path);
            errors.push_back(std::move(error));
        } else if (!reference.bind(*target)) {
            error.message = fmt::format("object '{}' has no {}", reference.path, reference.expected);
            errors.push_back(std::move(error));
        }
    }
    context_.Append(errors);
}

void Builder::RunBuildChecks() {
    for (const PendingCheck& pending : checks_) {
        // Puts back the file and field path the component was read under, so that what a check
        // reports points at the component's own record, be it in the scene or in a template.
        LoadContext::FileScope file(context_, pending.file);
        LoadContext::PathReset path(context_, pending.path);
        ValidationContext v(context_, pending.record);
        for (const auto& check : pending.info->buildChecks) check(pending.self, v);
    }
}

void Builder::Finish(bool discard, bool deferDestroy) {
    if (discard) {
        // Everything is marked first and torn down in one pass: each immediate teardown walks the
        // whole world, so one per top object would make a large build quadratic.
        for (Object* top : tops_) world_.Destroy(*top);
        if (!deferDestroy && !tops_.empty()) world_.DestroyImmediate(*tops_.back());
        tops_.clear();
        return;
    }
    // Reached just for a build that is kept, so objects of a mere check are not marked.
    for (Object* object : persistent_) world_.DontDestroyOnLoad(*object);
}

enum class FileKind { Scene, Template };

struct BuildOptions {
    bool keep = true;           // false: check only, tear down whatever was built
    bool deferDestroy = false;  // destroy through the end-of-frame path (safe inside callbacks)
    Transform* parent = nullptr;
    bool cloneName = false;          // append "(Clone)" to the root's name
    bool outsideRootsLater = false;  // see CheckTemplate
};

// Builds one file completely or leaves nothing of it: `roots` is filled when there were no errors
// and the objects are kept. With no document it returns the parse errors before a batch is opened.
SceneBuild BuildFile(World& world, Assets& assets, const std::string& path, FileKind kind,
                     const BuildOptions& options) {
    SceneBuild result;
    std::vector<ContentError> parseErrors;
    const YAML::Node* document = assets.Document(path, parseErrors);
    if (!document) return {{}, std::move(parseErrors)};
    LoadContext context(assets.Registry(), path, &assets);
    // A document can come with errors and still be walked. Taking them over here makes the build
    // fail in the end while its other errors are found too.
    context.Append(parseErrors);
    {
        // Declared before the builder and closed after Finish, so a failed build has been marked
        // for destruction by the time the batch ends.
        World::CreationBatch batch(world);
        Builder builder(world, assets, context, options.parent, options.outsideRootsLater);
        try {
            if (kind == FileKind::Scene)
                builder.Scene(*document);
            else
                builder.Entry(*document, options.parent, "", "template root");
            builder.ResolveReferences();
            builder.RunBuildChecks();
        } catch (const YAML::Exception& e) {
            // Readers check node kinds before use; this only keeps an oversight from crashing.
            context.Error(e.mark, "unreadable content: " + e.msg);
        }
        // Must be read after the last step that can record an error, including the catch above,
        // since it decides between keeping and discarding.
        const bool failed = context.HasErrors();
        if (!failed && options.keep) {
            result.roots = builder.Tops();
            if (options.cloneName)
                for (Object* root : result.roots) root->SetName(root->Name() + "(Clone)");
        }
        builder.Finish(failed || !options.keep, options.deferDestroy);
    }
    result.errors = context.TakeErrors();
    RemoveRepeats(result.errors);
    return result;
}

std::vector<ContentError> PathError(std::string_view path, std::string message) {
    return {ContentError{std::string(path), 0, 0, "", std::move(message)}};
}

}  // namespace

SceneBuild LoadScene(World& world, Assets& assets, std::string_view name) {
    const std::string file = fmt::format("scenes/{}.yaml", name);
    // A scene name is a single part of a path: "arena" becomes "scenes/arena.yaml", while "a/b" is
    // refused here, before Resolve sees it.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos)
        return {{}, PathError(file, fmt::format("'{}' is not a scene name", name))};
    std::string path, error;
    if (!assets.Resolve(file, path, error)) return {{}, PathError(file, fmt::format("scene '{}': {}", name, error))};
    return BuildFile(world, assets, path, FileKind::Scene, {});
}

World::SceneLoader MakeSceneLoader(Assets& assets) {
    // The loader keeps a reference, so the Assets must outlive it and the world it is used on.
    return [&assets](World& world, const std::string& name) {
        // Set before the build starts, so code that runs during the load can already reach the
        // assets through the world.
        world.System<WorldAssets>().assets = &assets;
        SceneBuild build = LoadScene(world, assets, name);
        for (const ContentError& e : build.errors) world.GetLog().Error("{}", e.ToString());
        return build.Ok();
    };
}

Object* Instantiate(World& world, Assets& assets, std::string_view templatePath, Transform* parent,
                    std::vector<ContentError>* errors) {
    SceneBuild build;
    std::string path, error;
    if (!assets.Resolve(templatePath, path, error)) {
        build.errors = PathError(templatePath, error);
    } else {
        BuildOptions options;
        // A failed build may have to be torn down while a callback is running, so its objects are
        // left to the end of the frame.
        options.deferDestroy = true;
        options.parent = parent;
        options.cloneName = true;
        build = BuildFile(world, assets, path, FileKind::Template, options);
    }
    if (build.Ok()) return build.roots.empty() ? nullptr : build.roots.front();
    // A caller that passes a list gets the errors there and nothing is logged; otherwise they go
    // to the world's log.
    if (errors)
        errors->insert(errors->end(), build.errors.begin(), build.errors.end());
    else
        for (const ContentError& e : build.errors) world.GetLog().Error("{}", e.ToString());
    return nullptr;
}

// Reads the root's name without building anything. Gives an empty string on failure and drops the
// errors; a root that takes its name from another `template:` also gives an empty string, as that
// file is not followed.
std::string TemplateName(Assets& assets, std::string_view templatePath) {
    std::string path, error;
    std::vector<ContentError> errors;
    if (!assets.Resolve(templatePath, path, error)) return {};
    const YAML::Node* document = assets.Document(path, errors);
    if (!document || !document->IsMap()) return {};
    const YAML::Node name = (*document)["name"];
    // A missing key gives an invalid node, on which IsScalar would throw, so the node is tested
    // first.
    return name && name.IsScalar() ? name.Scalar() : std::string();
}

std::vector<ContentError> CheckScene(Assets& assets, const std::string& path) {
    World scratch;
    BuildOptions options;
    // The scene is really built, in a world of its own, and then torn down, so references and
    // build checks are tested as in a normal load.
    options.keep = false;
    return BuildFile(scratch, assets, path, FileKind::Scene, options).errors;
}

std::vector<ContentError> CheckTemplate(Assets& assets, const std::string& path) {
    World scratch;
    BuildOptions options;
    options.keep = false;
    options.outsideRootsLater = true;
    return BuildFile(scratch, assets, path, FileKind::Template, options).errors;
}

}  // namespace vek::engine
