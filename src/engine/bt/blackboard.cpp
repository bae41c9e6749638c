/*
 * Turns the `variables:` map of a tree into typed storage and finds variables by name.
 * ReadDeclarations checks each entry's name and type, gets a slot from Declare, then lets
 * ReadInitialValue write the value straight into that slot. Declare keeps one list of declarations
 * beside a value vector per type, so a slot means something only together with its type. Declaring
 * must be finished before anyone keeps a pointer to a value or declaration, because a growing
 * vector can move its elements.
 */
#include "engine/bt/blackboard.h"

#include "engine/content/type_registry.h"

#include <fmt/format.h>

namespace vek::engine {

using content_detail::Describe;
using content_detail::Member;

// ParseType compares authored text against these names, so changing one changes what YAML accepts.
// The final return covers a value outside the enumeration.
const char* VariableTypeName(VariableType type) {
    switch (type) {
        case VariableType::String: return "string";
        case VariableType::Bool: return "bool";
        case VariableType::Int: return "int";
        case VariableType::Float: return "float";
        case VariableType::Object: return "object";
    }
    return "?";
}

const VariableDeclaration* Blackboard::Find(std::string_view name) const {
    for (const VariableDeclaration& d : declarations_)
        if (d.name == name) return &d;
    return nullptr;
}

// Slots count separately per type: declaring a float, a string and another float gives slots 0, 0
// and 1. For a known name the slot returned belongs to the type of its first declaration, whatever
// `type` says, so ReadDeclarations skips known names before calling.
int Blackboard::Declare(std::string name, VariableType type) {
    if (const VariableDeclaration* d = Find(name)) return d->slot;
    int slot = 0;
    switch (type) {
        case VariableType::String:
            slot = static_cast<int>(strings_.size());
            strings_.emplace_back();
            break;
        case VariableType::Bool:
            slot = static_cast<int>(bools_.size());
            bools_.emplace_back();
            break;
        case VariableType::Int:
            slot = static_cast<int>(ints_.size());
            ints_.push_back(0);
            break;
        case VariableType::Float:
            slot = static_cast<int>(floats_.size());
            floats_.push_back(0.0f);
            break;
        case VariableType::Object:
            slot = static_cast<int>(objects_.size());
            objects_.emplace_back();
            break;
    }
    declarations_.push_back({std::move(name), type, slot});
    return slot;
}

namespace bt_detail {

namespace {

bool ParseType(const std::string& text, VariableType& out) {
    for (VariableType t :
         {VariableType::String, VariableType::Bool, VariableType::Int, VariableType::Float, VariableType::Object})
        if (text == VariableTypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

void ReadInitialValue(LoadContext& context, const YAML::Node& value, Blackboard& out, const VariableDeclaration& d) {
    LoadContext::PathScope scope(context, "value");
    switch (d.type) {
        case VariableType::String: ReadValue(context, value, out.At<std::string>(d.slot)); break;
        case VariableType::Bool: ReadValue(context, value, out.At<bool>(d.slot)); break;
        case VariableType::Int: ReadValue(context, value, out.At<int>(d.slot)); break;
        case VariableType::Float: ReadValue(context, value, out.At<float>(d.slot)); break;
        case VariableType::Object:
            // Null is accepted because it equals the empty start; after an error the variable
            // still stays declared, so bindings to it resolve.
            if (!value.IsNull())
                context.Error(value,
                              "an object variable starts empty: a tree is shared by every actor, so it "
                              "cannot name a scene object");
            break;
    }
}

}  // namespace

void ReadDeclarations(LoadContext& context, const YAML::Node& node, Blackboard& out,
                      std::vector<std::string>* rejected) {
    if (!node.IsDefined() || node.IsNull()) return;
    if (!content_detail::ExpectMap(context, node)) return;
    for (const auto& entry : node) {
        std::string name;
        if (!content_detail::ReadKey(context, entry.first, name)) continue;
        if (out.Find(name)) continue;  // a duplicate key, reported when the file was parsed
        LoadContext::PathScope scope(context, name);
        const YAML::Node& declared = entry.second;
        // Nodes are never reassigned: assigning a YAML::Node would rewrite the shared document.
        const YAML::Node typeNode = declared.IsMap() ? Member(declared, "type") : declared;
        // The short form `Name: type` has no value, so the variable keeps the empty value Declare
        // gave it.
        const YAML::Node value = declared.IsMap() ? Member(declared, "value") : YAML::Node(YAML::NodeType::Undefined);
        if (declared.IsMap()) {
            for (const auto& field : declared) {
                // A key that is not a scalar has no text to show, so it appears as "?" and is
                // reported as unknown.
                const std::string key = field.first.IsScalar() ? field.first.Scalar() : "?";
                if (key == "type" || key == "value") continue;
                LoadContext::PathScope fieldScope(context, key);
                // The loop goes on after this error: `{type: int, extra: 3}` is reported, yet the
                // variable is still declared with 0.
                context.Error(field.first, "unknown field of a variable (it has `type:` and `value:`)");
            }
        }
        VariableType type = VariableType::Int;
        if (!typeNode.IsScalar() || !ParseType(typeNode.Scalar(), type)) {
            // When `type:` is absent there is no node to point at, so the error falls back to the
            // whole declaration.
            context.Error(typeNode.IsDefined() ? typeNode : declared,
                          fmt::format("expected a variable type (string, bool, int, float or object), found {}",
                                      Describe(typeNode)));
            if (rejected) rejected->push_back(name);
            // Nothing is declared for a bad type, so the name occupies no slot and Find keeps
            // returning null for it.
            continue;
        }
        const int slot = out.Declare(name, type);
        if (value.IsDefined()) ReadInitialValue(context, value, out, VariableDeclaration{name, type, slot});
    }
}

}  // namespace bt_detail

void ReadScalar(LoadContext& context, const YAML::Node& node, Blackboard& out) {
    bt_detail::ReadDeclarations(context, node, out, nullptr);
}

}  // namespace vek::engine
