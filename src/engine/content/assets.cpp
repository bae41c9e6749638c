#include "engine/content/assets.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_set>

namespace vek::engine {

namespace fs = std::filesystem;

namespace {

// Aliases let a small file expand to a huge tree; checking stops after this many nodes, or after
// as many nodes as the file has bytes, which only aliases can exceed.
constexpr size_t kMaxNodes = 1'000'000;

/// Walks a parsed document: reports duplicate mapping keys, and refuses (as unusable) documents
/// that readers could not walk: an alias inside the value it names (a cycle), nesting deeper than
/// kMaxDepth, or more nodes after alias expansion than its budget.
struct DocumentCheck {
    const std::string& file;
    std::vector<ContentError>& errors;
    size_t budget;
    std::vector<YAML::Node> ancestors;  // the values enclosing the one being walked

    void Report(const YAML::Mark& at, std::string field, std::string message) {
        ContentError e;
        e.file = file;
        if (!at.is_null()) {
            e.line = at.line + 1;
            e.column = at.column + 1;
        }
        e.field = std::move(field);
        e.message = std::move(message);
        errors.push_back(std::move(e));
    }

    // Returns false (after one error) when the document is unusable.
    bool Walk(const YAML::Node& node, const std::string& path) {
        if (--budget == 0) {
            Report(node.Mark(), path, "aliases expand the document beyond what its size allows");
            return false;
        }
        if (!node.IsSequence() && !node.IsMap()) return true;
        for (const YAML::Node& ancestor : ancestors)
            if (node.is(ancestor)) {
                Report(node.Mark(), path, "an alias refers to a value that contains it");
                return false;
            }
        if (ancestors.size() == kMaxContentDepth) {
            Report(node.Mark(), path, fmt::format("nested more than {} levels deep", kMaxContentDepth));
            return false;
        }
        ancestors.push_back(node);
        const bool usable = WalkChildren(node, path);
        ancestors.pop_back();
        return usable;
    }

    bool WalkChildren(const YAML::Node& node, const std::string& path) {
        if (node.IsSequence()) {
            size_t i = 0;
            for (const YAML::Node& element : node)
                if (!Walk(element, fmt::format("{}[{}]", path, i++))) return false;
            return true;
        }
        std::unordered_set<std::string> seen;
        for (const auto& entry : node) {
            std::string key = entry.first.IsScalar() ? entry.first.Scalar() : "?";
            std::string child = path.empty() ? key : path + "." + key;
            if (entry.first.IsScalar() && !seen.insert(key).second)
                Report(entry.first.Mark(), child, fmt::format("duplicate key '{}'", key));
            if (!Walk(entry.second, child)) return false;
        }
        return true;
    }
};

/// An event-level pass over the whole text before any node is built. It refuses nesting deeper
/// than kMaxContentDepth at the value that goes too deep (the YAML library recurses to 500 levels
/// and then reports no usable position), finds a second document with content, and stops where
/// the library would loop for ever: a token that starts no value (a ',' outside brackets) makes
/// it report empty documents at one place without ever moving on.
class DocumentProbe final : public YAML::EventHandler {
public:
    struct Verdict {
        std::optional<ContentError> unusable;  // the file cannot be read at all
        YAML::Mark secondDocument = YAML::Mark::null_mark();
    };

    /// Probes `text`; YAML syntax errors propagate as the library's exceptions.
    static Verdict Run(const std::string& text, const std::string& file) {
        std::istringstream in(text);
        DocumentProbe probe;
        try {
            YAML::Parser parser(in);
            while (parser.HandleNextDocument(probe)) {}
        } catch (const Stop& stop) {
            Verdict verdict;
            if (stop.message.empty())
                verdict.secondDocument = stop.at;
            else
                verdict.unusable = ContentError{file, stop.at.line + 1, stop.at.column + 1, "", stop.message};
            return verdict;
        }
        return {};
    }

    void OnDocumentStart(const YAML::Mark& at) override {
        if (documents_ > 0 && at.pos == lastStart_.pos)
            throw Stop{at, "a token that belongs to no value (a stray ',')"};
        lastStart_ = at;
        ++documents_;
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark& at, YAML::anchor_t) override { Value(at); }
    void OnScalar(const YAML::Mark& at, const std::string&, YAML::anchor_t, const std::string&) override { Value(at); }
    void OnSequenceStart(const YAML::Mark& at, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
        Open(at);
    }
    void OnSequenceEnd() override { --depth_; }
    void OnMapStart(const YAML::Mark& at, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
        Open(at);
    }
    void OnMapEnd() override { --depth_; }

private:
    struct Stop {
        YAML::Mark at;
        std::string message;  // empty: a second document with content, which only the first one's reader ignores
    };

    void Value(const YAML::Mark& at) {
        // Only the first document is read; what nests inside a later one does not matter.
        if (documents_ > 1) throw Stop{at, ""};
    }
    void Open(const YAML::Mark& at) {
        Value(at);
        if (++depth_ > kMaxContentDepth)
            throw Stop{at, fmt::format("nested more than {} levels deep", kMaxContentDepth)};
    }

    size_t depth_ = 0;
    size_t documents_ = 0;
    YAML::Mark lastStart_ = YAML::Mark::null_mark();
};

/// An error for the first place where `text` passes the size or line-length limit, if any.
std::optional<ContentError> CheckSize(const std::string& text, bool truncated, const std::string& file) {
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i - lineStart > kMaxContentLineBytes)
            return ContentError{
                file, line, static_cast<int>(kMaxContentLineBytes) + 1, "",
                fmt::format("a line longer than {} bytes: content lines are shorter", kMaxContentLineBytes)};
        if (i < text.size() && text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    if (truncated)
        return ContentError{file, line, static_cast<int>(text.size() - lineStart) + 1, "",
                            fmt::format("the file passes {} bytes here: content files are at most {} bytes",
                                        kMaxContentFileBytes, kMaxContentFileBytes)};
    return std::nullopt;
}

}  // namespace

YAML::Node ParseYaml(std::istream& in, const std::string& file, std::vector<ContentError>& errors) {
    // Never more than one byte past the limit is read, whatever the file's size.
    std::string text(kMaxContentFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    const bool truncated = text.size() > kMaxContentFileBytes;
    if (truncated) text.resize(kMaxContentFileBytes);
    if (std::optional<ContentError> error = CheckSize(text, truncated, file)) {
        errors.push_back(std::move(*error));
        return YAML::Node(YAML::NodeType::Undefined);
    }
    // The parser passes malformed bytes through into names and texts that reach the logs.
    if (const std::optional<Utf8Fault> fault = FindInvalidUtf8(text)) {
        errors.push_back({file, fault->line, fault->column, "",
                          fmt::format("not valid UTF-8 (byte 0x{:02X}): content files are UTF-8 text", fault->byte)});
        return YAML::Node(YAML::NodeType::Undefined);
    }
    YAML::Node root;
    try {
        const DocumentProbe::Verdict verdict = DocumentProbe::Run(text, file);
        if (verdict.unusable) {
            errors.push_back(*verdict.unusable);
            return YAML::Node(YAML::NodeType::Undefined);
        }
        // Only the first document is read: a later one with content would be ignored without a word.
        if (!verdict.secondDocument.is_null())
            errors.push_back({file, verdict.secondDocument.line + 1, verdict.secondDocument.column + 1, "",
                              "a second YAML document: a content file holds one document"});
        root = YAML::Load(text);  // the first document; an empty file is a null one
    } catch (const YAML::Exception& e) {
        ContentError error;
        error.file = file;
        if (!e.mark.is_null()) {
            error.line = e.mark.line + 1;
            error.column = e.mark.column + 1;
        }
        error.message = e.msg;
        errors.push_back(std::move(error));
        return YAML::Node(YAML::NodeType::Undefined);
    }
    DocumentCheck check{file, errors, std::max(kMaxNodes, text.size()), {}};
    if (!check.Walk(root, "")) return YAML::Node(YAML::NodeType::Undefined);
    return root;
}

Assets::Assets(fs::path root, const TypeRegistry& registry) : root_(std::move(root)), registry_(registry) {
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
}

bool Assets::Resolve(std::string_view path, std::string& normalized, std::string& error) const {
    if (path.empty()) {
        error = "empty content path";
        return false;
    }
    if (path.front() == '/') {
        error = fmt::format("absolute path '{}' is not allowed: content paths are relative to the content root", path);
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        error = fmt::format("content path '{}' must use '/' as separator", path);
        return false;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) {
                error = fmt::format("content path '{}' leaves the content root", path);
                return false;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        error = fmt::format("content path '{}' names no file", path);
        return false;
    }
    std::string result;
    for (std::string_view part : parts) {
        if (!result.empty()) result += '/';
        result += part;
    }
    std::error_code ec;
    const fs::path full = root_ / result;
    if (!fs::exists(full, ec)) {
        error = fmt::format("file '{}' not found", path);
        return false;
    }
    const fs::path canonical = fs::canonical(full, ec);
    if (ec) {
        error = fmt::format("file '{}' cannot be resolved: {}", path, ec.message());
        return false;
    }
    const fs::path relative = canonical.lexically_relative(canonicalRoot_);
    if (relative.empty() || *relative.begin() == "..") {
        error = fmt::format("content path '{}' resolves outside the content root", path);
        return false;
    }
    if (!fs::is_regular_file(canonical, ec)) {
        error = fmt::format("content path '{}' is not a file", path);
        return false;
    }
    normalized = std::move(result);
    return true;
}

/// What a reload has read so far; nothing of it is visible outside the reload until it commits.
struct Assets::Reloading {
    std::unordered_set<std::string> changed;
    std::unordered_map<std::string, DocumentEntry> documents;        // changed files, read again
    std::unordered_map<std::string, std::unique_ptr<Entry>> staged;  // new versions of live assets
    std::vector<std::string> addedDocuments, addedAssets;            // first reads of other files
};

namespace {

Assets::Entry& Emplace(std::unordered_map<std::string, std::unique_ptr<Assets::Entry>>& map, const std::string& key,
                       bool& inserted) {
    std::unique_ptr<Assets::Entry>& slot = map[key];
    inserted = slot == nullptr;
    if (inserted) slot = std::make_unique<Assets::Entry>();
    return *slot;
}

}  // namespace

const YAML::Node* Assets::Document(const std::string& normalized, std::vector<ContentError>& errors) {
    const bool fresh = reloading_ && reloading_->changed.contains(normalized);
    std::unordered_map<std::string, DocumentEntry>& cache = fresh ? reloading_->documents : documents_;
    auto it = cache.find(normalized);
    if (it == cache.end()) {
        std::vector<ContentError> errors;
        std::ifstream in(root_ / normalized, std::ios::binary);
        if (!in) errors.push_back({normalized, 0, 0, "", "cannot read the file"});
        YAML::Node root = in ? ParseYaml(in, normalized, errors) : YAML::Node(YAML::NodeType::Undefined);
        it = cache.emplace(normalized, DocumentEntry{root, std::move(errors)}).first;
        if (reloading_ && !fresh) reloading_->addedDocuments.push_back(normalized);
    }
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.root.IsDefined() ? &it->second.root : nullptr;
}

const Assets::Entry& Assets::LoadEntry(const std::string& normalized) {
    bool inserted = false;
    const auto live = assets_.find(normalized);
    if (reloading_ && live != assets_.end() && reloading_->changed.contains(normalized)) {
        // A new version of a live asset: built aside, sharing the live slot, until the commit.
        Entry& staged = Emplace(reloading_->staged, normalized, inserted);
        if (inserted) {
            staged.slot = live->second->slot;
            Build(normalized, staged);
        }
        return staged;
    }
    Entry& entry = Emplace(assets_, normalized, inserted);  // stays put while nested loads add entries
    if (!inserted) return entry;
    if (reloading_) reloading_->addedAssets.push_back(normalized);
    Build(normalized, entry);
    if (entry.value) entry.slot = std::make_shared<AssetSlot>(AssetSlot{entry.value});
    return entry;
}

void Assets::Build(const std::string& normalized, Entry& entry) {
    entry.loading = true;
    const YAML::Node* document = Document(normalized, entry.errors);
    if (document) {
        LoadContext context(registry_, normalized, this);
        const YAML::Node typeNode = content_detail::Member(*document, "type");
        const TypeInfo* info = nullptr;
        if (!typeNode.IsDefined()) {
            context.Error(*document, "an asset file is a mapping whose `type:` names its asset type");
        } else {
            LoadContext::PathScope scope(context, "type");
            info = typeNode.IsScalar() ? registry_.Find(typeNode.Scalar()) : nullptr;
            if (!info || info->category != TypeCategory::Asset) {
                context.Error(typeNode,
                              fmt::format("unknown asset type '{}'", typeNode.IsScalar() ? typeNode.Scalar() : "?"));
                info = nullptr;
            }
        }
        if (info) {
            std::shared_ptr<void> value(info->create(), info->destroy);
            try {
                ReadFields(context, *document, *info, value.get(), {"type"});
            } catch (const YAML::Exception& e) {
                // Readers check node kinds before use; this only keeps an oversight from crashing.
                context.Error(e.mark, "unreadable content: " + e.msg);
            }
            if (!context.HasErrors() && entry.errors.empty()) {
                entry.value = std::move(value);
                entry.type = info;
            }
        }
        // The file's own syntax errors come first, then what reading its fields found.
        std::vector<ContentError> fieldErrors = context.TakeErrors();
        entry.errors.insert(entry.errors.end(), fieldErrors.begin(), fieldErrors.end());
        RemoveRepeats(entry.errors);
    }
    entry.loading = false;
}

Assets::ReloadReport Assets::Reload(const std::vector<std::string>& changed) {
    Reloading reloading;
    reloading.changed.insert(changed.begin(), changed.end());
    // A file that failed before is simply read again, as a first read.
    for (const std::string& path : changed)
        if (const auto live = assets_.find(path); live != assets_.end() && !live->second->value) assets_.erase(live);
    reloading_ = &reloading;
    ReloadReport report;
    for (const std::string& path : changed) {
        if (const auto live = assets_.find(path); live != assets_.end()) {
            const Entry& staged = LoadEntry(path);
            report.errors.insert(report.errors.end(), staged.errors.begin(), staged.errors.end());
            if (staged.value && staged.type != live->second->type)
                report.errors.push_back({path, 0, 0, "type",
                                         fmt::format("the running game holds this file as a {} asset, now it is a {} "
                                                     "one: restart to use it",
                                                     live->second->type->name, staged.type->name)});
        } else if (documents_.contains(path)) {
            Document(path, report.errors);
        }
    }
    reloading_ = nullptr;
    RemoveRepeats(report.errors);
    if (!report.errors.empty()) {
        // Nothing of this reload stays: not even first reads of unchanged files it went through.
        for (const std::string& path : reloading.addedAssets) assets_.erase(path);
        for (const std::string& path : reloading.addedDocuments) documents_.erase(path);
        return report;
    }
    for (auto& [path, document] : reloading.documents) {
        documents_.insert_or_assign(path, std::move(document));
        report.replaced.push_back(path);
    }
    for (auto& [path, staged] : reloading.staged) {
        Entry& live = *assets_.at(path);
        retired_.push_back(std::move(live.value));
        live.value = staged->value;
        live.slot->value = std::move(staged->value);
        if (!reloading.documents.contains(path)) report.replaced.push_back(path);
    }
    std::sort(report.replaced.begin(), report.replaced.end());
    return report;
}

std::shared_ptr<AssetSlot> Assets::LoadChecked(std::string_view path, std::type_index type, std::string& normalized,
                                               std::vector<ContentError>& errors) {
    std::string error;
    if (!Resolve(path, normalized, error)) {
        errors.push_back({std::string(path), 0, 0, "", error});
        return nullptr;
    }
    const Entry& entry = LoadEntry(normalized);
    if (!entry.value) {
        errors.insert(errors.end(), entry.errors.begin(), entry.errors.end());
        return nullptr;
    }
    if (entry.type->type != type) {
        errors.push_back(
            {normalized, 0, 0, "",
             fmt::format("is a {} asset, expected {}", entry.type->name, content_detail::NameOf(registry_, type))});
        return nullptr;
    }
    return entry.slot;
}

}  // namespace vek::engine
