/*
 * Gathers what goes wrong while content is read, along with the object references found on the
 * way. Readers set up path and file guards as they descend, and an error takes the file and field
 * path held at that moment plus the position of its node. Each guard puts back what it changed
 * when it dies, so guards must end in the reverse of the order they began.
 */
#include "engine/content/load_context.h"

#include <fmt/format.h>

#include <unordered_set>

namespace vek::engine {

std::string ContentError::ToString() const {
    std::string text = file;
    if (line > 0) text += fmt::format(":{}:{}", line, column);
    text += ": ";
    if (!field.empty()) text += field + ": ";
    text += message;
    return text;
}

void RemoveRepeats(std::vector<ContentError>& errors) {
    std::unordered_set<std::string> seen;
    std::erase_if(errors, [&seen](const ContentError& e) { return !seen.insert(e.ToString()).second; });
}

LoadContext::LoadContext(const TypeRegistry& registry, std::string file, Assets* assets)
    : registry_(registry), file_(std::move(file)), assets_(assets) {}

ContentError LoadContext::MakeError(const YAML::Mark& at, std::string field, std::string_view message) const {
    ContentError error;
    error.file = file_;
    if (!at.is_null()) {
        error.line = at.line + 1;
        error.column = at.column + 1;
    }
    error.field = std::move(field);
    error.message = std::string(message);
    return error;
}

void LoadContext::Error(const YAML::Node& at, std::string_view message) {
    // Asking an undefined node for its mark throws, so such a node gives an error without a
    // position.
    Error(at.IsDefined() ? at.Mark() : YAML::Mark::null_mark(), message);
}

void LoadContext::Error(const YAML::Mark& at, std::string_view message) {
    errors_.push_back(MakeError(at, path_, message));
}

void LoadContext::ErrorAtField(const YAML::Mark& at, std::string_view field, std::string_view message) {
    std::string full = path_;
    if (!full.empty() && !field.empty()) full += '.';
    full += field;
    errors_.push_back(MakeError(at, std::move(full), message));
}

void LoadContext::Append(const std::vector<ContentError>& errors) {
    errors_.insert(errors_.end(), errors.begin(), errors.end());
}

LoadContext::PathScope::PathScope(LoadContext& context, std::string_view part, char separator)
    : context_(context), length_(context.path_.size()) {
    // "Skills", then "[2]", then "input" gives "Skills[2].input".
    if (!context_.path_.empty() && !part.empty() && part.front() != '[') context_.path_ += separator;
    context_.path_ += part;
}

LoadContext::PathScope::~PathScope() { context_.path_.resize(length_); }

LoadContext::PathReset::PathReset(LoadContext& context, std::string path)
    : context_(context), saved_(std::exchange(context.path_, std::move(path))) {}

LoadContext::PathReset::~PathReset() { context_.path_ = std::move(saved_); }

LoadContext::FileScope::FileScope(LoadContext& context, std::string file)
    : context_(context), savedFile_(std::exchange(context.file_, std::move(file))), savedPath_(context.path_) {}

LoadContext::FileScope::~FileScope() {
    context_.file_ = std::move(savedFile_);
    context_.path_ = std::move(savedPath_);
}

void LoadContext::AddReference(const YAML::Node& at, std::string path, std::string expected,
                               std::function<bool(Object&)> bind) {
    if (!references_) {
        Error(at, "object references are only allowed in scenes and templates");
        return;
    }
    ObjectReference reference;
    reference.owner = owner_;
    reference.path = std::move(path);
    reference.expected = std::move(expected);
    reference.bind = std::move(bind);
    // The place is captured now, while file and path still describe this field. The message stays
    // empty until the reference is resolved and found wanting.
    reference.where = MakeError(at.Mark(), path_, "");
    references_->push_back(std::move(reference));
}

}  // namespace vek::engine
