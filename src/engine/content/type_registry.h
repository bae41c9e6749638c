// Type registry: the C++ types content files may name, and how their fields are read from YAML.
//
// Contract:
// - Types are registered by name, once, by explicit calls (one function per game subsystem; no
//   static initialisers): enumerations, components, data assets, plain structs and kinds of a
//   polymorphic family.
// - A field not written in YAML keeps the value of the C++ default member initialiser.
// - Field types: bool, int, float, double, std::string, registered enums (by name or by a
//   declared number), registered flag sets (an enum registered with `Flags`: a name, a number
//   that combines declared flags (0: none), or a list of names and declared numbers whose flags
//   are combined, as `[攻击, 闪避]`), Vec2/Vec3/Vec4 ([x, y, z]), Quat (Euler degrees [x, y, z]), Curve (list
//   of [time, value] or [time, value, inTangent, outTangent], or a map with `keys:`), registered
//   structs, std::vector<X>, std::optional<X> (absent or null: nullopt),
//   std::unordered_map<std::string, X>, Weak<Object> and Weak<C> for a component C (object path,
//   resolved after the whole build; Weak<C> binds the first C on the target), AssetRef<A> (asset
//   path relative to the content root, loaded once and shared), AssetPath (an existing file under
//   the content root, kept as text) and std::unique_ptr<B> for a registered family base B.
// - Polymorphic families: `Kind<Base, Derived>("Name")` registers Derived as a kind of Base (Base
//   needs a virtual destructor). A std::unique_ptr<Base> field is written as a mapping whose
//   `type:` names the kind, followed by its fields; `CreateByName<Base>("Name")` makes one in
//   code. Components are the kinds of the family `Component`.
// - Validators run after every field of their value is read (object references are resolved
//   later, so validators do not see them bound).
// - Build checks (`CheckBuilt<C>`, for components) run once the whole scene or template build
//   that holds the component exists and its references are resolved (unresolved ones stay
//   empty), before any hook; their errors fail the build like every other content error. They
//   check what only the assembled objects show: how components and assets fit together.
// - Unknown fields, wrong YAML types, unknown enum names or numbers are errors at the node, with
//   the field path; reading goes on so that every error of a file is reported.
// - A list of std::unique_ptr<B> never holds an empty entry: `- ~` is an error and entries that
//   could not be made are left out.
// - A field written twice in one mapping (reported when the file was parsed) is read once, from
//   its first key.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/content/load_context.h"
#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

#include <yaml-cpp/yaml.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vek::engine {

/// Reports errors found by a validator (or a build check) at a field of the record being
/// validated.
class ValidationContext {
public:
    ValidationContext(LoadContext& context, const YAML::Node& record) : context_(context), record_(record) {}
    /// An error at `field` of the record, or at a value inside it when `field` is a path such as
    /// "tracks[2].clips[0].start": at the deepest part of the path that is written (the record's
    /// line when none is).
    void Error(std::string_view field, std::string_view message);
    /// The record's YAML mapping, for errors deeper inside it.
    const YAML::Node& Record() const { return record_; }
    /// An error at `at`, a node of the record, for `field` below the record's path.
    void ErrorAt(const YAML::Node& at, std::string_view field, std::string_view message);
    /// An error in another content file (a shared asset the record uses), at its node `at`;
    /// `field` is the full field path in that file.
    void ErrorIn(const std::string& file, const YAML::Node& at, std::string field, std::string_view message);
    /// The asset database being read from, or null.
    Assets* GetAssets() const { return context_.GetAssets(); }

private:
    LoadContext& context_;
    const YAML::Node& record_;
};

enum class TypeCategory { Enum, Struct, Asset, Kind };

struct FieldInfo {
    std::string name;
    std::function<void(void* self, LoadContext&, const YAML::Node&)> read;
};

/// Everything the registry knows of one type. `self` pointers are to the exact registered type.
struct TypeInfo {
    std::string name;
    TypeCategory category = TypeCategory::Struct;
    std::type_index type = typeid(void);
    std::type_index family = typeid(void);  // Kind: the family base; otherwise void
    std::vector<FieldInfo> fields;
    std::vector<std::function<void(const void* self, ValidationContext&)>> validators;
    /// Components: checks run once their build exists (see CheckBuilt).
    std::vector<std::function<void(const void* self, ValidationContext&)>> buildChecks;
    std::vector<std::pair<std::string, int>> enumValues;
    bool flags = false;                  // Enum: a flag set (values combine bit by bit)
    void* (*create)() = nullptr;         // a new default-constructed instance
    void (*destroy)(void*) = nullptr;    // deletes what `create` made
    void* (*toFamily)(void*) = nullptr;  // Kind: exact instance to family-base pointer

    const FieldInfo* FindField(std::string_view fieldName) const;
    bool IsComponent() const;
};

/// Adds fields and validators to a registered type.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    template <typename M, typename C>
    TypeBuilder& Field(std::string name, M C::*member);
    TypeBuilder& Validate(std::function<void(const T&, ValidationContext&)> validator);

private:
    TypeInfo* info_;
};

class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    template <typename E>
    void Enum(std::string name, std::vector<std::pair<std::string, int>> values);
    /// An enumeration whose values are flags, read as a set of them.
    template <typename E>
    void Flags(std::string name, std::vector<std::pair<std::string, int>> values);
    template <typename C>
    TypeBuilder<C> Component(std::string name);
    template <typename A>
    TypeBuilder<A> Asset(std::string name);
    template <typename S>
    TypeBuilder<S> Struct(std::string name);
    template <typename Base, typename Derived>
    TypeBuilder<Derived> Kind(std::string name);

    /// Adds a check of the registered component type C that runs once the build holding the
    /// component exists, references bound (see the contract at the top).
    template <typename C>
    void CheckBuilt(std::function<void(const C&, ValidationContext&)> check);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    /// Every registered type, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types_; }
    template <typename T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }

    /// A new default instance of the type `name` when it is T or a kind of the family T;
    /// nullptr otherwise.
    template <typename T>
    std::unique_ptr<T> CreateByName(std::string_view name) const;

private:
    TypeInfo& Add(std::string name, TypeCategory category, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// Reads the fields written in the mapping `node` into `self` (an instance of exactly `info`'s
/// type), then runs its validators. Keys in `skipKeys` (such as "type") are left to the caller.
void ReadFields(LoadContext& context, const YAML::Node& node, const TypeInfo& info, void* self,
                std::initializer_list<std::string_view> skipKeys = {});

template <typename T>
void ReadValue(LoadContext& context, const YAML::Node& node, T& out);

namespace content_detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename H, typename Q, typename A>
struct IsStringMap<std::unordered_map<std::string, T, H, Q, A>> : std::true_type {};
template <typename T>
struct IsWeak : std::false_type {};
template <typename T>
struct IsWeak<Weak<T>> : std::true_type {};
template <typename T>
struct IsAssetRef : std::false_type {};
template <typename T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <typename T>
struct IsUniquePtr : std::false_type {};
template <typename T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

void ReadScalar(LoadContext& context, const YAML::Node& node, bool& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, int& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, float& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, double& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, std::string& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, Vec2& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, Vec3& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, Vec4& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, Quat& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, Curve& out);
void ReadScalar(LoadContext& context, const YAML::Node& node, AssetPath& out);

template <typename T>
concept HasScalarReader = requires(LoadContext& c, const YAML::Node& n, T& v) {
    ReadScalar(c, n, v);
};

/// The value of enum `type` written at `node`: a declared name or number, or for a flag set the
/// combined flags; false after an error.
bool ReadEnum(LoadContext& context, const YAML::Node& node, std::type_index type, int& out);
/// True for a sequence; reports an error otherwise.
bool ExpectSequence(LoadContext& context, const YAML::Node& node);
/// True for a mapping; reports an error otherwise.
bool ExpectMap(LoadContext& context, const YAML::Node& node);
/// The key of a mapping entry as text; false (after an error) when it is not a scalar.
bool ReadKey(LoadContext& context, const YAML::Node& key, std::string& out);
/// Reads the path at `node` and queues a reference; `bind` sets the field once the target exists.
void ReadObjectPath(LoadContext& context, const YAML::Node& node, std::string expected,
                    std::function<bool(Object&)> bind);
/// Loads (once) the asset written at `node` as a path; it must be of registered type `type`.
std::shared_ptr<AssetSlot> ReadAsset(LoadContext& context, const YAML::Node& node, std::type_index type,
                                     std::string& path);
/// A new kind of family `family` named by the `type:` key of mapping `node`, with its fields
/// read; returns a family-base pointer, or nullptr after an error.
void* ReadKind(LoadContext& context, const YAML::Node& node, std::type_index family);
/// Reads a registered struct of type `type` into `self`.
void ReadStruct(LoadContext& context, const YAML::Node& node, std::type_index type, void* self);
/// The registered name of a type, for messages ("StateManager"), or "component".
std::string NameOf(const TypeRegistry& registry, std::type_index type);
/// The value under `key` of a mapping, or an undefined node (never the library's invalid node,
/// whose queries throw) when there is none.
YAML::Node Member(const YAML::Node& map, const char* key);
/// How a node looks, for "expected X, found Y" messages: "nothing", "a list", "a mapping", "'text'".
std::string Describe(const YAML::Node& node);

}  // namespace content_detail

template <typename T>
void ReadValue(LoadContext& context, const YAML::Node& node, T& out) {
    using namespace content_detail;
    if constexpr (HasScalarReader<T>) {
        ReadScalar(context, node, out);
    } else if constexpr (std::is_enum_v<T>) {
        int value = 0;
        if (ReadEnum(context, node, typeid(T), value)) out = static_cast<T>(value);
    } else if constexpr (IsVector<T>::value) {
        if (!ExpectSequence(context, node)) return;
        out.clear();
        out.resize(node.size());
        // Elements are read in place: object references keep pointing at them.
        size_t i = 0;
        for (const YAML::Node& element : node) {
            LoadContext::PathScope scope(context, "[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool value = false;
                ReadValue(context, element, value);
                out[i] = value;
            } else if constexpr (IsUniquePtr<typename T::value_type>::value) {
                if (element.IsNull())
                    context.Error(element, "an empty entry (expected a mapping whose `type:` names its kind)");
                else
                    ReadValue(context, element, out[i]);
            } else {
                ReadValue(context, element, out[i]);
            }
            ++i;
        }
        // Entries that could not be made are dropped (after their errors), so that validators
        // and whatever holds the list never meet an empty one.
        if constexpr (IsUniquePtr<typename T::value_type>::value)
            std::erase_if(out, [](const typename T::value_type& entry) { return entry == nullptr; });
    } else if constexpr (IsOptional<T>::value) {
        if (!node.IsDefined() || node.IsNull()) {
            out.reset();
            return;
        }
        out.emplace();
        ReadValue(context, node, *out);
    } else if constexpr (IsStringMap<T>::value) {
        if (!ExpectMap(context, node)) return;
        out.clear();
        for (const auto& entry : node) {
            std::string key;
            if (!ReadKey(context, entry.first, key)) continue;
            // Duplicate keys were reported when the file was parsed; the first one counts.
            auto [slot, inserted] = out.try_emplace(key);
            if (!inserted) continue;
            LoadContext::PathScope scope(context, "[" + key + "]");
            ReadValue(context, entry.second, slot->second);
        }
    } else if constexpr (IsWeak<T>::value) {
        using Target = std::remove_cv_t<std::remove_pointer_t<decltype(out.Get())>>;
        if constexpr (std::is_same_v<Target, Object>) {
            ReadObjectPath(context, node, "object", [&out](Object& target) {
                out = Weak<Object>(&target);
                return true;
            });
        } else {
            static_assert(std::is_base_of_v<engine::Component, Target>, "Weak<T> fields need an Object or a component");
            ReadObjectPath(context, node, NameOf(context.Registry(), typeid(Target)), [&out](Object& target) {
                Target* component = target.GetComponent<Target>();
                if (component) out = Weak<Target>(component);
                return component != nullptr;
            });
        }
    } else if constexpr (IsAssetRef<T>::value) {
        using Target = std::remove_cv_t<std::remove_pointer_t<decltype(out.GetMutable())>>;
        std::string path;
        std::shared_ptr<AssetSlot> slot = ReadAsset(context, node, typeid(Target), path);
        out = slot ? T(std::move(path), std::move(slot)) : T();
    } else if constexpr (IsUniquePtr<T>::value) {
        using Base = typename T::element_type;
        out.reset(static_cast<Base*>(ReadKind(context, node, typeid(Base))));
    } else {
        static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                      "unsupported field type: register it as a Struct");
        ReadStruct(context, node, typeid(T), &out);
    }
}

template <typename T>
template <typename M, typename C>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
    VEK_ASSERT(info_->FindField(name) == nullptr, "field registered twice");
    info_->fields.push_back({std::move(name), [member](void* self, LoadContext& context, const YAML::Node& node) {
                                 ReadValue(context, node, static_cast<T*>(self)->*member);
                             }});
    return *this;
}

template <typename T>
TypeBuilder<T>& TypeBuilder<T>::Validate(std::function<void(const T&, ValidationContext&)> validator) {
    info_->validators.push_back(
        [fn = std::move(validator)](const void* self, ValidationContext& v) { fn(*static_cast<const T*>(self), v); });
    return *this;
}

namespace content_detail {
template <typename T>
void* Create() {
    return new T();
}
template <typename T>
void Destroy(void* p) {
    delete static_cast<T*>(p);
}
template <typename Base, typename Derived>
void* ToFamily(void* p) {
    return static_cast<Base*>(static_cast<Derived*>(p));
}
}  // namespace content_detail

template <typename E>
void TypeRegistry::Enum(std::string name, std::vector<std::pair<std::string, int>> values) {
    static_assert(std::is_enum_v<E>);
    Add(std::move(name), TypeCategory::Enum, typeid(E)).enumValues = std::move(values);
}

template <typename E>
void TypeRegistry::Flags(std::string name, std::vector<std::pair<std::string, int>> values) {
    static_assert(std::is_enum_v<E>);
    TypeInfo& info = Add(std::move(name), TypeCategory::Enum, typeid(E));
    info.enumValues = std::move(values);
    info.flags = true;
}

template <typename C>
TypeBuilder<C> TypeRegistry::Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, C>, "components derive from engine::Component");
    return Kind<engine::Component, C>(std::move(name));
}

template <typename A>
TypeBuilder<A> TypeRegistry::Asset(std::string name) {
    TypeInfo& info = Add(std::move(name), TypeCategory::Asset, typeid(A));
    info.create = &content_detail::Create<A>;
    info.destroy = &content_detail::Destroy<A>;
    return TypeBuilder<A>(info);
}

template <typename S>
TypeBuilder<S> TypeRegistry::Struct(std::string name) {
    TypeInfo& info = Add(std::move(name), TypeCategory::Struct, typeid(S));
    info.create = &content_detail::Create<S>;
    info.destroy = &content_detail::Destroy<S>;
    return TypeBuilder<S>(info);
}

template <typename Base, typename Derived>
TypeBuilder<Derived> TypeRegistry::Kind(std::string name) {
    static_assert(std::is_base_of_v<Base, Derived>, "a kind derives from its family base");
    static_assert(std::has_virtual_destructor_v<Base>, "a family base needs a virtual destructor");
    TypeInfo& info = Add(std::move(name), TypeCategory::Kind, typeid(Derived));
    info.family = typeid(Base);
    info.create = &content_detail::Create<Derived>;
    info.destroy = &content_detail::Destroy<Derived>;
    info.toFamily = &content_detail::ToFamily<Base, Derived>;
    return TypeBuilder<Derived>(info);
}

template <typename C>
void TypeRegistry::CheckBuilt(std::function<void(const C&, ValidationContext&)> check) {
    auto it = byType_.find(std::type_index(typeid(C)));
    VEK_ASSERT(it != byType_.end() && it->second->IsComponent(), "CheckBuilt needs a registered component type");
    it->second->buildChecks.push_back(
        [fn = std::move(check)](const void* self, ValidationContext& v) { fn(*static_cast<const C*>(self), v); });
}

template <typename T>
std::unique_ptr<T> TypeRegistry::CreateByName(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (!info || !info->create) return nullptr;
    if (info->category == TypeCategory::Kind && info->family == typeid(T))
        return std::unique_ptr<T>(static_cast<T*>(info->toFamily(info->create())));
    if (info->type == typeid(T)) return std::unique_ptr<T>(static_cast<T*>(info->create()));
    return nullptr;
}

}  // namespace vek::engine
