/*
 * Walks reflected data recursively and stops at the first NaN or infinity, returning a readable
 * path to it. Values dispatch on their kind; records and arrays call back into the same walk for
 * their fields and elements. The engine-wide search checks statics first, then each object's
 * transform, then its components. The path is assembled from the inside out as the recursion
 * unwinds.
 */
#include "engine/core/finite_check.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/engine_core.h"
#include "engine/core/world.h"
#include "platform/reflect.h"

namespace sw {

namespace {

bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Fills `where` (innermost part last) only on the way back from a bad value, so a clean walk
// builds no strings.
bool finite_record(const RecordInfo& record, const void* instance, std::string& where);

bool finite_value(const ValueType& type, const void* address, std::string& where) {
  // The reflection accessors are called with a non-const pointer; nothing here writes through it.
  void* a = const_cast<void*>(address);
  switch (type.kind) {
    case Kind::Float:
      return std::isfinite(*static_cast<const float*>(a));
    case Kind::Double:
      return std::isfinite(*static_cast<const double*>(a));
    case Kind::Vec2: {
      auto v = *static_cast<const Vec2*>(a);
      return finite({v.x, v.y});
    }
    case Kind::Vec3: {
      auto v = *static_cast<const Vec3*>(a);
      return finite({v.x, v.y, v.z});
    }
    case Kind::Vec4: {
      auto v = *static_cast<const Vec4*>(a);
      return finite({v.x, v.y, v.z, v.w});
    }
    case Kind::Quat: {
      auto v = *static_cast<const Quat*>(a);
      return finite({v.x, v.y, v.z, v.w});
    }
    case Kind::Color: {
      auto v = *static_cast<const Color*>(a);
      return finite({v.r, v.g, v.b, v.a});
    }
    case Kind::Rect: {
      auto v = *static_cast<const Rect*>(a);
      return finite({v.x, v.y, v.width, v.height});
    }
    case Kind::Record:
      return finite_record(*type.record(), a, where);
    // Elements are checked in index order, and the index goes in front of what the element
    // reported: ".x" found in element 2 becomes "[2].x".
    case Kind::Array: {
      size_t n = type.array_size(a);
      for (size_t i = 0; i < n; ++i)
        if (!finite_value(*type.element, type.array_at(a, i), where)) {
          where = "[" + std::to_string(i) + "]" + where;
          return false;
        }
      return true;
    }
    default:  // integers, strings, keys, references and assets cannot go non-finite
      return true;
  }
}

// Each level puts its own field name in front. A bad dis inside controller first gives ".dis",
// then ".controller.dis".
bool finite_record(const RecordInfo& record, const void* instance, std::string& where) {
  for (const FieldInfo& f : record.fields)
    if (!finite_value(*f.type, f.address(const_cast<void*>(instance)), where)) {
      where = "." + f.name + where;
      return false;
    }
  return true;
}

}  // namespace

// The inner path already starts with a dot, so the caller's prefix should not end with one.
std::optional<std::string> find_non_finite(const RecordInfo& record, const void* instance, const std::string& where) {
  std::string inner;
  if (finite_record(record, instance, inner)) return std::nullopt;
  return where + inner;
}

std::optional<std::string> find_non_finite(EngineCore& engine) {
  for (const auto& s : engine.registry().statics()) {
    std::string inner;
    if (!finite_value(*s.type, s.address, inner)) return "static " + s.name + inner;
  }
  std::optional<std::string> found;
  // The callback cannot end the walk, so once something is found the remaining objects return
  // immediately and the first result is kept.
  engine.world().for_each_object([&](GameObject& o) {
    if (found) return;
    const Transform& t = o.transform();
    // The local values are tested, so a bad parent is reported under its own path rather than
    // under its children's.
    Vec3 p = t.local_position(), s = t.local_scale();
    Quat q = t.local_rotation();
    if (!finite({p.x, p.y, p.z}))
      found = o.path() + ": position";
    else if (!finite({q.x, q.y, q.z, q.w}))
      found = o.path() + ": rotation";
    else if (!finite({s.x, s.y, s.z}))
      found = o.path() + ": scale";
    if (found) return;
    for (const auto& c : o.components()) {
      std::string inner;
      // The record check returns true when all is finite, hence the continue on success.
      if (finite_record(c->type(), c.get(), inner)) continue;
      found = o.path() + ": " + std::string(c->type_name()) + inner;
      return;
    }
  });
  return found;
}

}  // namespace sw
