/*
 * Owns the type records and answers lookups by name or by C++ type from two indexes that point
 * into the owning list; an unknown key gives null.
 */
#include "platform/mesh_recipe.h"
#include "platform/reflect.h"

namespace sw {

const TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
  const TypeInfo* p = info.get();
  types_.push_back(std::move(info));
  // A second record under the same name or type takes over the index entry, while the earlier one
  // stays in types_.
  by_name_[p->name] = p;
  by_type_[p->type] = p;
  return *p;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> r;
  for (const auto& t : types_) r.push_back(t.get());
  return r;
}

const Registry::Recipe* Registry::find_recipe(std::string_view name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : it->second.get();
}

}  // namespace sw
