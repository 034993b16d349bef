// Reflection: every component type registers its name, a factory, its fields and the methods
// callable by name. The scene loader fills fields by name and the state dump writes them.
//
//   class rider : public sw::Behaviour {
//    public:
//     static constexpr const char* type_name = "rider";
//     static void describe(sw::TypeBuilder<rider>& t) {
//       t.field("speed", &rider::speed).method("go", &rider::go);
//     }
//   };
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/sequence.h"
#include "platform/watched.h"

namespace sw {

class GameObject;
class Component;
class Asset;
class MeshRecipe;
struct TypeInfo;
struct RecordInfo;
enum class Key : int;

enum class Kind {
  Bool,
  Int,
  Int64,
  Float,
  Double,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Rect,
  Enum,          // stored as its integer value
  Key,           // a key code, stored by its name
  ObjectRef,     // Ref<GameObject>, stored as the object's path
  ComponentRef,  // Ref<SomeComponent>, stored as the object's path
  Asset,         // std::shared_ptr<SomeAsset>, stored as its path under assets/
  Record,        // a plain struct with its own describe()
  Array,         // std::vector of any of these
};

// How one kind of value is read, written and walked. One static instance per C++ type.
struct ValueType {
  Kind kind;
  std::string_view name;
  // Array
  const ValueType* element = nullptr;
  size_t (*array_size)(const void*) = nullptr;
  // May reallocate the vector, so pointers obtained earlier from array_at must be fetched again
  // afterwards.
  void (*array_resize)(void*, size_t) = nullptr;
  void* (*array_at)(void*, size_t) = nullptr;
  // Record
  const RecordInfo* (*record)() = nullptr;
  // ComponentRef: does this component fit the field?
  bool (*accepts)(const Component&) = nullptr;
  // ObjectRef, ComponentRef
  const GameObject* (*ref_object)(const void*) = nullptr;
  // Both arguments are passed whatever the kind: an ObjectRef uses the object and ignores the
  // component, a ComponentRef the reverse.
  void (*ref_set)(void*, GameObject*, Component*) = nullptr;
  // Asset
  const std::type_info* asset_type = nullptr;
  const Asset* (*asset_get)(const void*) = nullptr;
  // Returns false and leaves the field as it was when the asset is of another type; a null asset
  // clears the field and returns true.
  bool (*asset_set)(void*, std::shared_ptr<Asset>) = nullptr;
};

struct FieldInfo {
  std::string name;
  const ValueType* type;
  // The argument must come from a pointer to the exact class whose describe() added the field. A
  // base pointer turned into void* may differ in address when the class has several bases.
  std::function<void*(void*)> address;  // the field inside an instance of its record
  bool required = false;                // a scene must set it (references, assets, their arrays): checked on load
};

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* find(std::string_view n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

struct MethodInfo {
  // A name registered with one signature fills one of these and leaves the other empty. Test
  // before calling, since an empty std::function throws.
  std::function<void(Component&)> call;          // plain method
  std::function<Sequence(Component&)> sequence;  // method that makes a timed sequence
};

// Derives from RecordInfo so that one TypeBuilder can fill the tables of components and of plain
// records.
struct TypeInfo : RecordInfo {
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  bool (*is_instance)(const Component&) = nullptr;
  std::map<std::string, MethodInfo, std::less<>> methods;
  const MethodInfo* method(std::string_view n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
  }
};

// Declared ahead of its definition because TypeBuilder::field refers to it.
template <class T>
const ValueType& value_type_of();

namespace detail {
template <class T>
struct is_vector : std::false_type {};
template <class E>
struct is_vector<std::vector<E>> : std::true_type {
  using element = E;
};
template <class T>
struct is_ref : std::false_type {};
template <class E>
struct is_ref<Ref<E>> : std::true_type {
  using target = E;
};
template <class T>
struct is_shared : std::false_type {};
template <class E>
struct is_shared<std::shared_ptr<E>> : std::true_type {
  using element = E;
};
template <class T>
struct is_watched : std::false_type {};
template <class V>
struct is_watched<Watched<V>> : std::true_type {};
template <class T, class = void>
struct has_describe : std::false_type {};
// Looks for an accessible describe, inherited ones included. A class that inherits a describe
// taking its base's TypeBuilder still has to declare its own, as the builders of two classes do
// not convert.
template <class T>
struct has_describe<T, std::void_t<decltype(&T::describe)>> : std::true_type {};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(RecordInfo& info) : info_(info) {}
  // M is not deduced from a pointer to a base class's member, so an inherited field must first be
  // cast to a member of T, as Collider::describe_common does.
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    if constexpr (detail::is_watched<M>::value) {
      // Described as the value it holds.
      info_.fields.push_back({std::move(name), &value_type_of<typename M::value_type>(),
                              [member](void* o) -> void* { return (static_cast<T*>(o)->*member).reflected_value(); }});
    } else {
      info_.fields.push_back({std::move(name), &value_type_of<M>(),
                              [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
    }
    return *this;
  }
  // Marks fields already added as required: a scene that leaves one empty fails to load.
  TypeBuilder& require(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
      bool found = false;
      for (auto& f : info_.fields)
        if (f.name == n) f.required = found = true;
      // Thrown while the table is being built, so a misspelt name shows up at once instead of
      // leaving a field unchecked.
      if (!found) throw std::logic_error(info_.name + " has no field " + std::string(n) + " to require");
    }
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)()) {
    // Registering a name again reuses its entry: the same signature replaces the earlier function,
    // the other signature is added beside it.
    auto& m = methods()[std::move(name)];
    m.call = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  TypeBuilder& method(std::string name, Sequence (T::*fn)()) {
    auto& m = methods()[std::move(name)];
    m.sequence = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
    return *this;
  }

 private:
  // Valid only when info_ is really a TypeInfo, as in Registry::add. record_info_of passes a bare
  // RecordInfo, so the describe() of a plain record must not call method().
  std::map<std::string, MethodInfo, std::less<>>& methods() { return static_cast<TypeInfo&>(info_).methods; }
  RecordInfo& info_;
};

template <class T>
const RecordInfo* record_info_of() {
  static const RecordInfo info = [] {
    RecordInfo r;
    r.name = T::type_name;
    TypeBuilder<T> b(r);
    T::describe(b);
    return r;
  }();
  return &info;
}

template <class T>
const ValueType& value_type_of() {
  // Built on first use and kept until exit, so the pointers stored in FieldInfo and Static stay
  // valid.
  static const ValueType vt = [] {
    // A placeholder. Each branch assigns a whole new value, which resets the function pointers to
    // null, so a branch must set its extras after that assignment.
    ValueType v{Kind::Bool, "bool"};
    if constexpr (std::is_same_v<T, bool>) {
      v = {Kind::Bool, "bool"};
    } else if constexpr (std::is_same_v<T, int32_t>) {
      v = {Kind::Int, "int"};
    } else if constexpr (std::is_same_v<T, int64_t>) {
      v = {Kind::Int64, "int64"};
    } else if constexpr (std::is_same_v<T, float>) {
      v = {Kind::Float, "float"};
    } else if constexpr (std::is_same_v<T, double>) {
      v = {Kind::Double, "double"};
    } else if constexpr (std::is_same_v<T, std::string>) {
      v = {Kind::String, "string"};
    } else if constexpr (std::is_same_v<T, Vec2>) {
      v = {Kind::Vec2, "Vec2"};
    } else if constexpr (std::is_same_v<T, Vec3>) {
      v = {Kind::Vec3, "Vec3"};
    } else if constexpr (std::is_same_v<T, Vec4>) {
      v = {Kind::Vec4, "Vec4"};
    } else if constexpr (std::is_same_v<T, Quat>) {
      v = {Kind::Quat, "Quat"};
    } else if constexpr (std::is_same_v<T, Color>) {
      v = {Kind::Color, "Color"};
    } else if constexpr (std::is_same_v<T, Rect>) {
      v = {Kind::Rect, "Rect"};
    } else if constexpr (std::is_same_v<T, Key>) {
      // Must be tested before the general enum branch, which would otherwise take Key and store it
      // as a number.
      v = {Kind::Key, "Key"};
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(sizeof(T) == sizeof(int32_t), "reflected enums are int-sized");
      v = {Kind::Enum, "enum"};
    } else if constexpr (detail::is_vector<T>::value) {
      using E = typename detail::is_vector<T>::element;
      v = {Kind::Array, "array"};
      // Recurses into the element type: std::vector<std::vector<float>> becomes Array, then Array,
      // then Float.
      v.element = &value_type_of<E>();
      v.array_size = [](const void* a) { return static_cast<const T*>(a)->size(); };
      v.array_resize = [](void* a, size_t n) { static_cast<T*>(a)->resize(n); };
      // Does no bounds check. std::vector<bool> cannot be a field, because its elements have no
      // address of their own.
      v.array_at = [](void* a, size_t i) -> void* { return &(*static_cast<T*>(a))[i]; };
    } else if constexpr (detail::is_ref<T>::value) {
      using E = typename detail::is_ref<T>::target;
      if constexpr (std::is_same_v<E, GameObject>) {
        v = {Kind::ObjectRef, "GameObject"};
        v.ref_object = [](const void* r) -> const GameObject* { return static_cast<const T*>(r)->get(); };
        v.ref_set = [](void* r, GameObject* o, Component*) { *static_cast<T*>(r) = Ref<GameObject>(o); };
      } else {
        v = {Kind::ComponentRef, E::type_name};
        v.accepts = [](const Component& c) { return dynamic_cast<const E*>(&c) != nullptr; };
        v.ref_object = [](const void* r) -> const GameObject* {
          // get() is null for a destroyed target as well as an empty Ref, so a dead component is
          // never dereferenced.
          const E* e = static_cast<const T*>(r)->get();
          return e ? &e->game_object() : nullptr;
        };
        // A null component, or one that is not an E, leaves the Ref empty without an error;
        // accepts tells beforehand whether it fits.
        v.ref_set = [](void* r, GameObject*, Component* c) { *static_cast<T*>(r) = Ref<E>(dynamic_cast<E*>(c)); };
      }
    } else if constexpr (detail::is_shared<T>::value) {
      using E = typename detail::is_shared<T>::element;
      v = {Kind::Asset, E::asset_kind};
      v.asset_type = &typeid(E);
      v.asset_get = [](const void* p) -> const Asset* { return static_cast<const T*>(p)->get(); };
      v.asset_set = [](void* p, std::shared_ptr<Asset> a) {
        auto typed = std::dynamic_pointer_cast<E>(a);
        // The cast gives null both for a null asset and for a wrong type; testing the original
        // tells them apart.
        if (a && !typed) return false;
        *static_cast<T*>(p) = std::move(typed);
        return true;
      };
    } else {
      static_assert(detail::has_describe<T>::value, "field type is not reflectable");
      v = {Kind::Record, T::type_name};
      // Stores the function without calling it. A record holding a vector of itself would
      // otherwise re-enter record_info_of while its static is still being initialised.
      v.record = &record_info_of<T>;
    }
    return v;
  }();
  return vt;
}

// All registered component types, by name and by C++ type.
class Registry {
 public:
  template <class T>
  const TypeInfo& add() {
    // Makes repeated calls cheap and harmless, which GameObject::add_component<T>() relies on as
    // it calls this every time.
    if (const TypeInfo* known = find(typeid(T))) return *known;
    auto info = std::make_unique<TypeInfo>();
    info->name = T::type_name;
    info->type = typeid(T);
    // Needs a default constructor. The new component has no owner or type yet, so services() and
    // transform() cannot be used in that constructor.
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (detail::has_describe<T>::value) {
      TypeBuilder<T> b(*info);
      T::describe(b);
    }
    return insert(std::move(info));
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  std::vector<const TypeInfo*> all() const;

  // Static game state shown in the state dump, e.g. "controller.level".
  struct Static {
    std::string name;
    const ValueType* type;
    // Not owned: the variable must outlive every use of this entry.
    void* address;
  };
  template <class T>
  void add_static(std::string name, T* address) {
    // The first registration of a name wins; a later one is dropped silently, even with a
    // different address.
    for (auto& s : statics_)
      if (s.name == name) return;
    statics_.push_back({std::move(name), &value_type_of<T>(), address});
  }
  const std::vector<Static>& statics() const { return statics_; }

  // Mesh recipe types (platform/mesh_recipe.h), found by the name a recipe file gives.
  struct Recipe {
    RecordInfo info;                                      // its name and fields
    std::function<std::unique_ptr<MeshRecipe>()> create;  // one with every field at its default
  };
  template <class T>
  void add_recipe() {
    auto recipe = std::make_unique<Recipe>();
    recipe->info.name = T::type_name;
    TypeBuilder<T> b(recipe->info);
    T::describe(b);
    recipe->create = [] { return std::unique_ptr<MeshRecipe>(std::make_unique<T>()); };
    recipes_[recipe->info.name] = std::move(recipe);
  }
  const Recipe* find_recipe(std::string_view name) const;

 private:
  std::vector<Static> statics_;
  std::map<std::string, std::unique_ptr<Recipe>, std::less<>> recipes_;
  const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  // Held by pointer so that growth of the vector does not move a TypeInfo that others point to,
  // such as Component::type_.
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> by_name_;
  std::map<std::type_index, const TypeInfo*> by_type_;
};

}  // namespace sw
