/*
 * Reads a tree's root node and everything below it into flat lists. ReadScalar first collects the
 * file's variable declarations and publishes them through a thread-local pointer; NodeReader then
 * walks the YAML recursively, and ReadBinding uses that pointer to turn a variable's name into its
 * slot. Nodes refer to children and tasks by index, so the lists belong together and are moved out
 * as a set. Errors go to the context while reading continues.
 */
#include "engine/bt/behavior_tree_asset.h"

#include "engine/content/assets.h"

#include <fmt/format.h>

#include <algorithm>

namespace vek::engine {

using content_detail::Describe;
using content_detail::Member;

bool IsComposite(NodeKind kind) {
    return kind == NodeKind::Sequence || kind == NodeKind::Selector || kind == NodeKind::Parallel ||
           kind == NodeKind::RandomSelector;
}

namespace {

/// The variables of the tree whose `root:` is being read, for the shared fields of its tasks.
struct LoadingTree {
    Blackboard variables;
    std::vector<std::string> rejected;  // declared with an error already reported
};
// ReadBinding has no parameter for the tree, so it finds the variables here. Null means that no
// tree is being read, and a binding is then an error. Being per thread, it keeps loads on
// different threads apart.
thread_local const LoadingTree* tLoadingTree = nullptr;

class LoadingScope {
public:
    // The former pointer is put back rather than null, so a tree read inside another does not cut
    // the outer one off from its variables.
    explicit LoadingScope(const LoadingTree* tree) : saved_(tLoadingTree) { tLoadingTree = tree; }
    ~LoadingScope() { tLoadingTree = saved_; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    const LoadingTree* saved_;
};

/// Reads nodes depth first into pre-order lists; keeps going after errors so that every error
/// of the file is reported.
class NodeReader {
public:
    explicit NodeReader(LoadContext& context) : context_(context) {}

    /// Reads the node at `yaml`; returns its index, or -1 when it could not be read at all.
    int Read(const YAML::Node& yaml) {
        if (!content_detail::ExpectMap(context_, yaml)) return -1;
        const YAML::Node typeNode = Member(yaml, "type");
        if (!typeNode.IsDefined()) {
            context_.Error(yaml, "a tree node needs `type:` naming a task, composite or decorator kind");
            ReadChildrenOfUnknown(yaml);
            return -1;
        }
        const TypeInfo* info = typeNode.IsScalar() ? context_.Registry().Find(typeNode.Scalar()) : nullptr;
        // A name registered as something other than a task or flow node fails both tests and gets
        // the same error as an unknown one.
        const bool isTask = info && info->category == TypeCategory::Kind && info->family == typeid(Task);
        const bool isFlow = info && info->category == TypeCategory::Kind && info->family == typeid(FlowNode);
        if (!isTask && !isFlow) {
            LoadContext::PathScope scope(context_, "type");
            context_.Error(typeNode, typeNode.IsScalar()
                                         ? fmt::format("unknown task kind '{}': no task, composite or decorator "
                                                       "is registered under that name",
                                                       typeNode.Scalar())
                                         : fmt::format("expected a kind name, found {}", Describe(typeNode)));
            ReadChildrenOfUnknown(yaml);
            return -1;
        }
        // The slot is taken before any child is read, which puts a parent ahead of its
        // descendants. Only the index may be kept across the recursion: a reference would dangle
        // once the vector grows.
        const int index = static_cast<int>(nodes.size());
        nodes.emplace_back().kindName = info->name;
        if (isTask)
            ReadTask(yaml, *info, index);
        else
            ReadFlow(yaml, *info, index);
        // One past the last descendant, so a subtree is the range from `index` up to `end`. A
        // sequence at 0 with two tasks at 1 and 2 ends at 3; a task ends right after itself.
        nodes[index].end = static_cast<int>(nodes.size());
        return index;
    }

    std::vector<TreeNode> nodes;
    std::vector<int> children;
    std::vector<std::unique_ptr<Task>> tasks;

private:
    void ReadTask(const YAML::Node& yaml, const TypeInfo& info, int index) {
        std::unique_ptr<void, void (*)(void*)> self(info.create(), info.destroy);
        ReadFields(context_, yaml, info, self.get(), {"type"});
        // Ownership changes hands: until here info.destroy would have freed the object, and after
        // emplace_back below the task list does. toFamily is needed because the pointer is untyped
        // and the Task part need not lie at the object's own address.
        Task* task = static_cast<Task*>(info.toFamily(self.release()));
        TreeNode& node = nodes[index];
        node.kind = NodeKind::Task;
        node.task = static_cast<int>(tasks.size());
        if (task->IsConditional()) node.guard = index;
        tasks.emplace_back(task);
    }

    void ReadFlow(const YAML::Node& yaml, const TypeInfo& info, int index) {
        // This object serves only to receive the YAML fields. Its values are copied into the node
        // below, and it is destroyed on return.
        std::unique_ptr<void, void (*)(void*)> self(info.create(), info.destroy);
        const FlowNode& flow = *static_cast<const FlowNode*>(info.toFamily(self.get()));
        // The kind is looked at before the fields are read, so creating the object must already
        // have set it. It decides which child key goes with the node.
        const bool composite = IsComposite(flow.kind);
        ReadFields(context_, yaml, info, self.get(), {"type", composite ? "children" : "child"});

        // Collected apart because the recursion appends the children's own lists to `children`
        // first; adding them at once at the end keeps each node's children side by side. With root
        // 0 holding A 1 (over B 2 and C 3) and D 4, A appends 2, 3 with firstChild 0, then the
        // root appends 1, 4 with firstChild 2.
        std::vector<int> kids;
        if (composite) {
            const YAML::Node list = Member(yaml, "children");
            LoadContext::PathScope scope(context_, "children");
            if (!list.IsSequence() || list.size() == 0) {
                context_.Error(list.IsDefined() ? list : yaml,
                               "a composite needs `children:`, a list of at least one node");
            } else {
                size_t i = 0;
                for (const YAML::Node& element : list) {
                    LoadContext::PathScope item(context_, "[" + std::to_string(i++) + "]");
                    // A child that could not be read has reported its error and is left out, so
                    // childCount can be smaller than the list in the file.
                    if (int child = Read(element); child >= 0) kids.push_back(child);
                }
            }
        } else {
            const YAML::Node child = Member(yaml, "child");
            LoadContext::PathScope scope(context_, "child");
            if (!child.IsMap())
                context_.Error(child.IsDefined() ? child : yaml, "a decorator needs `child:`, one node");
            else if (int c = Read(child); c >= 0)
                kids.push_back(c);
        }

        TreeNode& node = nodes[index];  // the recursion above may have moved it
        node.kind = flow.kind;
        node.abortType = flow.abortType;
        node.repeatCount = flow.count;
        node.repeatForever = flow.forever;
        node.cooldownSeconds = flow.seconds;
        node.firstChild = static_cast<int>(children.size());
        node.childCount = static_cast<int>(kids.size());
        children.insert(children.end(), kids.begin(), kids.end());
        // An inverter passes on its child's guard and watched node, which are final because the
        // child was read first. Over a conditional at 6, inverters at 5 and then 4 both end up
        // with guard 6.
        if (flow.kind == NodeKind::Inverter && !kids.empty()) {
            node.guard = nodes[kids[0]].guard;
            node.watched = nodes[kids[0]].watched;
        }
        if (composite && (flow.abortType == AbortType::LowerPriority || flow.abortType == AbortType::Both))
            node.watched = index;
    }

    // A node of unknown kind: its children are still read, for their own errors.
    void ReadChildrenOfUnknown(const YAML::Node& yaml) {
        const YAML::Node list = Member(yaml, "children");
        if (list.IsSequence()) {
            LoadContext::PathScope scope(context_, "children");
            size_t i = 0;
            for (const YAML::Node& element : list) {
                LoadContext::PathScope item(context_, "[" + std::to_string(i++) + "]");
                // The index is dropped, so the node stays in the list without a parent that names
                // it.
                Read(element);
            }
        }
        const YAML::Node child = Member(yaml, "child");
        if (child.IsMap()) {
            LoadContext::PathScope scope(context_, "child");
            Read(child);
        }
    }

    LoadContext& context_;
};

}  // namespace

namespace bt_detail {

int ReadBinding(LoadContext& context, const YAML::Node& node, VariableType type) {
    constexpr int kFailed = SharedField<int>::kBindingFailed;
    const YAML::Node var = Member(node, "var");
    // Exactly one key is accepted: `{var: Target, value: 3}` is refused rather than half used.
    if (node.size() != 1 || !var.IsDefined()) {
        context.Error(node, fmt::format("expected a value or a binding `{{var: Name}}`, found {}", Describe(node)));
        return kFailed;
    }
    if (!var.IsScalar() || var.Scalar().empty()) {
        context.Error(var, fmt::format("expected a variable name, found {}", Describe(var)));
        return kFailed;
    }
    const std::string& name = var.Scalar();
    if (!tLoadingTree) {
        context.Error(var, fmt::format("'{}': variables can be bound only in the nodes of a behaviour tree", name));
        return kFailed;
    }
    const VariableDeclaration* declared = tLoadingTree->variables.Find(name);
    if (!declared) {
        const auto& rejected = tLoadingTree->rejected;
        // The faulty declaration is reported where it stands, so its uses fail without a further
        // error.
        if (std::find(rejected.begin(), rejected.end(), name) != rejected.end()) return kFailed;
        std::string names;
        for (const VariableDeclaration& d : tLoadingTree->variables.Declarations())
            names += (names.empty() ? "" : ", ") + d.name;
        context.Error(var, fmt::format("variable '{}' is not declared under `variables:` ({})", name,
                                       names.empty() ? "the tree declares none" : "declared: " + names));
        return kFailed;
    }
    // The types must match exactly, so an Int variable cannot feed a Float field: only the slot is
    // returned, and a slot is meaningful only together with its type.
    if (declared->type != type) {
        context.Error(var, fmt::format("variable '{}' is of type {}; this field needs type {}", name,
                                       VariableTypeName(declared->type), VariableTypeName(type)));
        return kFailed;
    }
    return declared->slot;
}

void RefuseAuthoredObject(LoadContext& context, const YAML::Node& node) {
    // An empty value names no object, so it passes without an error.
    if (node.IsNull()) return;
    context.Error(node, fmt::format("a scene object cannot be written in a tree (trees are shared by every actor): "
                                    "bind it with `{{var: Name}}`, found {}",
                                    Describe(node)));
}

}  // namespace bt_detail

void TreeNodes::NameTasks() {
    // Each task points at the string inside its node, so this has to run again after anything that
    // moves the elements of nodes_.
    for (const TreeNode& node : nodes_)
        if (node.kind == NodeKind::Task && node.task >= 0) tasks_[node.task]->kindName_ = &node.kindName;
}

void ReadScalar(LoadContext& context, const YAML::Node& node, TreeNodes& out) {
    // The variables are read from the file itself, so `variables:` may come before or after
    // `root:`; their own errors are reported where `variables:` is read.
    LoadingTree loading;
    // Without assets the declarations stay empty, and a binding is then reported as undeclared.
    if (Assets* assets = context.GetAssets()) {
        std::vector<ContentError> alreadyReported;
        if (const YAML::Node* document = assets->Document(context.File(), alreadyReported)) {
            LoadContext quiet(context.Registry(), context.File(), assets);
            bt_detail::ReadDeclarations(quiet, Member(*document, "variables"), loading.variables, &loading.rejected);
        }
    }
    // Declared after `loading`, so it is destroyed first and the thread-local pointer never
    // outlives what it points to.
    LoadingScope scope(&loading);
    NodeReader reader(context);
    reader.Read(node);
    out.nodes_ = std::move(reader.nodes);
    out.children_ = std::move(reader.children);
    out.tasks_ = std::move(reader.tasks);
    // Set whatever Read returned: it records that a node was given, not that it was read without
    // errors.
    out.written_ = true;
    out.NameTasks();
}

}  // namespace vek::engine
