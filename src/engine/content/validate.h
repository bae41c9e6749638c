// Whole-content validation, for `vek --validate` and for refusing to start on bad content.
//
// Contract:
// - Every *.yaml file under the root is checked, in path order: files under scenes/ are built as
//   scenes and files under templates/ as templates, each into a scratch world torn down before
//   any hook runs; every other file must be an asset of a registered type.
// - All errors of all files are returned (an error repeated through several referencing files
//   is listed once); nothing is printed.
// - UnusedKinds lists what content can name by `type:` (asset types and the kinds of every
//   family: components, tracks, clips, markers, tree tasks) that no file under the root names.
#pragma once

#include "engine/content/load_context.h"
#include "engine/content/type_registry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vek::engine {

class Assets;

/// Checks one file at a normalised content path as ValidateContent does: a scene, a template or
/// an asset, by the folder it is in.
std::vector<ContentError> CheckContentFile(Assets& assets, const std::string& path);

std::vector<ContentError> ValidateContent(const std::filesystem::path& root, const TypeRegistry& registry);

/// The names of the registered asset types and kinds that no *.yaml file under `root` names as
/// the value of a `type:` key, in name order. Files that cannot be read are skipped
/// (ValidateContent reports them).
std::vector<std::string> UnusedKinds(const std::filesystem::path& root, const TypeRegistry& registry);

}  // namespace vek::engine
