// Scene and template building: object entries from YAML into a World.
//
// Contract:
// - A scene file `scenes/<Name>.yaml` is a mapping with `objects:`, a list of object entries. A
//   template file (`templates/*.yaml`) is one object entry.
// - Object entry keys: `name` (required, no '/'), `tag`, `layer` (0..31), `active` (default
//   true), `persistent` (roots only: kept across scene loads), `position`, `rotation` (Euler
//   degrees), `scale` (every component above 0), `components` (mappings with `type:` and fields), `children` (entries).
//   `template: templates/x.yaml` builds that template in place; next to it only `name`,
//   `position`, `rotation`, `scale`, `active` and `persistent` may be written, and they override
//   the template's root.
// - Object paths in fields: "/Root/Child" is absolute (objects of this build first, then the rest
//   of the world); any other path is relative to the object holding the field, with "." for that
//   object and ".." for its parent ("Hand", "../Weapon"). They resolve after every object of the
//   build exists.
// - Once the references are resolved, the build checks of the components built run
//   (TypeRegistry::CheckBuilt); their errors fail the build.
// - Everything is built inside one `World::CreationBatch`: Awake and OnEnable run only after all
//   fields and references are set. On any error everything built is destroyed before the batch
//   ends, so no hook of it ever runs, and all the errors are returned.
#pragma once

#include "engine/content/assets.h"
#include "engine/content/load_context.h"
#include "engine/core/world.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

struct SceneBuild {
    std::vector<Object*>
        roots;  // the top objects built (children of the parent given to Instantiate); empty after a failure
    std::vector<ContentError> errors;
    bool Ok() const { return errors.empty(); }
};

/// Builds `scenes/<name>.yaml` into `world`. Objects already in the world stay.
SceneBuild LoadScene(World& world, Assets& assets, std::string_view name);

/// A loader for `World::SetSceneLoader`: builds the scene from `assets` and logs each error at
/// Error level on the world's log; it also makes `assets` the world's WorldAssets. `assets` must
/// outlive the world's use of the loader.
World::SceneLoader MakeSceneLoader(Assets& assets);

/// The assets a world's scenes come from, for run-time code that clones templates; null until the
/// scene loader (or a test) sets it.
struct WorldAssets final : WorldSystem {
    explicit WorldAssets(World&) {}
    Assets* assets = nullptr;
};

/// The `name` at the root of the template file at `templatePath`; empty when it cannot be read.
std::string TemplateName(Assets& assets, std::string_view templatePath);

/// Clones the template at `templatePath` (content-relative) under `parent` (a root when null);
/// its root is named "<name>(Clone)" after the template's `name`. Safe from inside callbacks.
/// On failure returns nullptr, with the errors appended to `errors`, or logged at Error level
/// on the world's log when `errors` is null; the objects built are destroyed (deferred to the end
/// of the frame, which also keeps the frame's lists intact) and none of their hooks run.
Object* Instantiate(World& world, Assets& assets, std::string_view templatePath, Transform* parent = nullptr,
                    std::vector<ContentError>* errors = nullptr);

/// Builds the scene or template file at a normalised content path into a scratch world and tears
/// it down before any hook runs; returns the errors. Used by content validation. A template
/// checked alone may name scene objects outside it ("/Player"): an absolute path whose root is
/// not an object of the template is checked by the scenes that build the template, not here.
std::vector<ContentError> CheckScene(Assets& assets, const std::string& path);
std::vector<ContentError> CheckTemplate(Assets& assets, const std::string& path);

}  // namespace vek::engine
