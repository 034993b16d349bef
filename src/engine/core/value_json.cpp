/*
 * Moves values between JSON and raw memory, guided by the reflected type. read_value checks the
 * JSON against the type's kind and writes to the address; records and arrays recurse, extending
 * ctx.place so that an error names the exact spot. Object and component references are only queued
 * in ctx.refs. The first bad value throws, and what was written before it stays written.
 * write_value and write_record walk the same types in the other direction.
 */
#include "engine/core/value_json.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/scene_error.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/object.h"

namespace sw {

using nlohmann::json;

namespace {

// Never returns, so the callers go on to use the value without another check.
[[noreturn]] void fail(const ReadContext& ctx, const std::string& reason) {
  throw SceneError(ctx.place + ": " + reason);
}

double real(const json& v, const ReadContext& ctx) {
  if (!v.is_number()) fail(ctx, "expected a number, found " + v.dump());
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(ctx, "number out of range");
  return d;
}

// Beyond a float's range the conversion is undefined; in practice it gives infinity.
float number(const json& v, const ReadContext& ctx) {
  double d = real(v, ctx);
  if (std::fabs(d) > std::numeric_limits<float>::max()) fail(ctx, "number out of range, found " + v.dump());
  return static_cast<float>(d);
}

// A JSON integer that fits T, else a clear error instead of a wrapped value.
template <class T>
T integer(const json& v, const ReadContext& ctx) {
  // A number with a decimal point, such as 1.0, is refused too: the library holds it as floating
  // point.
  if (!v.is_number_integer()) fail(ctx, "expected an integer, found " + v.dump());
  // The library keeps unsigned and signed integers apart, so each is compared in its own type. For
  // int64_t, 9223372036854775808 is held as unsigned; read as signed first, it would wrap to a
  // negative number and seem to fit.
  bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                     : v.get<int64_t>() >= std::numeric_limits<T>::min() &&
                                           v.get<int64_t>() <= std::numeric_limits<T>::max();
  if (!fits) fail(ctx, "integer out of range, found " + v.dump());
  return static_cast<T>(v.get<int64_t>());
}

// Gives exactly n floats or throws, which is why the callers index the result without checking its
// size.
std::vector<float> numbers(const json& v, size_t n, const ReadContext& ctx) {
  if (!v.is_array() || v.size() != n)
    fail(ctx, "expected an array of " + std::to_string(n) + " numbers, found " + v.dump());
  std::vector<float> r;
  for (const auto& e : v) r.push_back(number(e, ctx));
  return r;
}

json floats(std::initializer_list<float> v) {
  json a = json::array();
  for (float f : v) a.push_back(f);
  return a;
}

}  // namespace

void read_value(const ValueType& type, void* address, const json& v, ReadContext& ctx) {
  switch (type.kind) {
    case Kind::Bool:
      if (!v.is_boolean()) fail(ctx, "expected true or false, found " + v.dump());
      *static_cast<bool*>(address) = v.get<bool>();
      return;
    case Kind::Int:
    // Enums are read and written through int32_t, so their storage must have that width.
    case Kind::Enum:
      *static_cast<int32_t*>(address) = integer<int32_t>(v, ctx);
      return;
    case Kind::Int64:
      *static_cast<int64_t*>(address) = integer<int64_t>(v, ctx);
      return;
    case Kind::Float:
      *static_cast<float*>(address) = number(v, ctx);
      return;
    case Kind::Double:
      *static_cast<double*>(address) = real(v, ctx);
      return;
    case Kind::String:
      if (!v.is_string()) fail(ctx, "expected a string, found " + v.dump());
      *static_cast<std::string*>(address) = v.get<std::string>();
      return;
    case Kind::Vec2: {
      auto n = numbers(v, 2, ctx);
      *static_cast<Vec2*>(address) = {n[0], n[1]};
      return;
    }
    case Kind::Vec3: {
      auto n = numbers(v, 3, ctx);
      *static_cast<Vec3*>(address) = {n[0], n[1], n[2]};
      return;
    }
    case Kind::Vec4: {
      auto n = numbers(v, 4, ctx);
      *static_cast<Vec4*>(address) = {n[0], n[1], n[2], n[3]};
      return;
    }
    // Brought to unit length, since decimals in a file seldom give it exactly.
    case Kind::Quat: {
      auto n = numbers(v, 4, ctx);
      *static_cast<Quat*>(address) = Quat{n[0], n[1], n[2], n[3]}.normalized();
      return;
    }
    case Kind::Color: {
      if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fail(ctx, "expected [r, g, b] or [r, g, b, a]");
      // Asks for as many numbers as there are, the count being checked above. With three, alpha
      // becomes 1: [1, 0.5, 0] reads as 1, 0.5, 0, 1.
      auto n = numbers(v, v.size(), ctx);
      *static_cast<Color*>(address) = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
      return;
    }
    case Kind::Rect: {
      auto n = numbers(v, 4, ctx);
      *static_cast<Rect*>(address) = {n[0], n[1], n[2], n[3]};
      return;
    }
    case Kind::Key: {
      if (!v.is_string()) fail(ctx, "expected a key name, found " + v.dump());
      Key k = key_from_name(v.get<std::string>());
      // Key::None is both a key with a name and the answer for an unknown name, so the text itself
      // decides which it was.
      if (k == Key::None && v.get<std::string>() != "None") fail(ctx, "unknown key " + v.dump());
      *static_cast<Key*>(address) = k;
      return;
    }
    case Kind::ObjectRef:
    case Kind::ComponentRef:
      // Null leaves the field as it was; nothing is written to it.
      if (v.is_null()) return;
      if (!v.is_string()) fail(ctx, "expected an object path, found " + v.dump());
      if (!ctx.refs) fail(ctx, "references are not allowed here");
      // Keeps raw pointers to the type and the field, so the object being read must stay where it
      // is until the references are resolved.
      ctx.refs->push_back({&type, address, v.get<std::string>(), ctx.place});
      return;
    case Kind::Asset: {
      if (v.is_null()) return;
      if (!v.is_string()) fail(ctx, "expected an asset path, found " + v.dump());
      if (!ctx.assets) fail(ctx, "assets are not allowed here");
      std::string path = v.get<std::string>();
      auto asset = ctx.assets->load(*type.asset_type, path);
      if (!asset) fail(ctx, "cannot load " + std::string(type.name) + " \"" + path + "\"");
      // A false result means the loaded asset is of another type than the field takes.
      if (!type.asset_set(address, asset)) fail(ctx, "\"" + path + "\" is not a " + std::string(type.name));
      return;
    }
    case Kind::Record:
      if (!v.is_object()) fail(ctx, "expected an object for " + std::string(type.name) + ", found " + v.dump());
      read_record(*type.record(), address, v, ctx);
      return;
    case Kind::Array: {
      if (!v.is_array()) fail(ctx, "expected an array, found " + v.dump());
      // Sized once, before any element is read: queued references hold element addresses, which a
      // later resize could invalidate.
      type.array_resize(address, v.size());
      std::string base = ctx.place;
      for (size_t i = 0; i < v.size(); ++i) {
        // Built from base each time, so the indices do not pile up: "a.list[0]", then "a.list[1]".
        ctx.place = base + "[" + std::to_string(i) + "]";
        read_value(*type.element, type.array_at(address, i), v[i], ctx);
      }
      ctx.place = base;
      return;
    }
  }
}

// Goes by the keys in the JSON, not by the record's fields: a field the JSON leaves out keeps its
// current value, and a key that is neither a field nor in skip_keys is an error.
void read_record(const RecordInfo& record, void* address, const json& object, ReadContext& ctx,
                 const std::vector<std::string>& skip_keys) {
  std::string base = ctx.place;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(skip_keys.begin(), skip_keys.end(), it.key()) != skip_keys.end()) continue;
    const FieldInfo* f = record.find(it.key());
    if (!f) {
      // place still names the field read before this one; the error belongs to the record.
      ctx.place = base;
      fail(ctx, record.name + " has no field \"" + it.key() + "\"");
    }
    ctx.place = base + "." + it.key();
    read_value(*f->type, f->address(address), it.value(), ctx);
  }
  ctx.place = base;
}

json write_value(const ValueType& type, const void* address) {
  // Constness comes off for the reflection accessors, which are handed a plain void*.
  void* a = const_cast<void*>(address);
  switch (type.kind) {
    case Kind::Bool:
      return *static_cast<const bool*>(a);
    case Kind::Int:
    case Kind::Enum:
      return *static_cast<const int32_t*>(a);
    case Kind::Int64:
      return *static_cast<const int64_t*>(a);
    case Kind::Float: {
      float f = *static_cast<const float*>(a);
      // JSON has no way to write NaN or infinity, so they go out as null.
      return std::isfinite(f) ? json(f) : json(nullptr);
    }
    case Kind::Double: {
      double d = *static_cast<const double*>(a);
      return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case Kind::String:
      return *static_cast<const std::string*>(a);
    case Kind::Vec2: {
      auto v = *static_cast<const Vec2*>(a);
      return floats({v.x, v.y});
    }
    case Kind::Vec3: {
      auto v = *static_cast<const Vec3*>(a);
      return floats({v.x, v.y, v.z});
    }
    case Kind::Vec4: {
      auto v = *static_cast<const Vec4*>(a);
      return floats({v.x, v.y, v.z, v.w});
    }
    case Kind::Quat: {
      auto v = *static_cast<const Quat*>(a);
      return floats({v.x, v.y, v.z, v.w});
    }
    case Kind::Color: {
      auto v = *static_cast<const Color*>(a);
      return floats({v.r, v.g, v.b, v.a});
    }
    case Kind::Rect: {
      auto v = *static_cast<const Rect*>(a);
      return floats({v.x, v.y, v.width, v.height});
    }
    case Kind::Key:
      return std::string(key_name(*static_cast<const Key*>(a)));
    case Kind::ObjectRef:
    case Kind::ComponentRef: {
      // A component reference is written as the path of an object too; the component's type is not
      // in the output.
      const GameObject* o = type.ref_object(a);
      return o ? json(o->path()) : json(nullptr);
    }
    case Kind::Asset: {
      const Asset* asset = type.asset_get(a);
      return asset ? json(asset->path()) : json(nullptr);
    }
    case Kind::Record:
      return write_record(*type.record(), a);
    case Kind::Array: {
      json arr = json::array();
      size_t n = type.array_size(a);
      for (size_t i = 0; i < n; ++i) arr.push_back(write_value(*type.element, type.array_at(a, i)));
      return arr;
    }
  }
  // Reached only when kind matches none of the cases.
  return nullptr;
}

// Writes every field, whatever its value. The library's default object sorts its keys, so the
// output is alphabetical, not in field order.
json write_record(const RecordInfo& record, const void* address) {
  json o = json::object();
  for (const auto& f : record.fields) o[f.name] = write_value(*f.type, f.address(const_cast<void*>(address)));
  return o;
}

}  // namespace sw
