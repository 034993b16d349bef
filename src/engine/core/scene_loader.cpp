/*
 * Turns scene JSON into staged objects with their components filled, references bound and required
 * fields checked. load finds the scene's name in the build list, reads its file and hands the text
 * to load_text, which makes a fresh Builder for that load. The Builder walks the entries depth
 * first, expanding generators and prefabs as it meets them, and gathers references to bind once
 * the whole scene exists. Trouble inside it is thrown as an exception, which load_text turns into
 * a log line, last_error_ and an empty result.
 */
#include "engine/core/scene_loader.h"

#include <unordered_map>

#include "engine/core/asset_cache.h"
#include "engine/core/file_read.h"
#include "engine/core/json_depth.h"
#include "engine/core/scene_error.h"
#include "engine/core/value_json.h"
#include "engine/core/world.h"
#include "platform/log.h"

namespace sw {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;
constexpr std::uintmax_t kMaxSceneFileBytes = 64 << 20;  // the ride's scene is a quarter of a megabyte

std::string where(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Depth is checked on the raw text first, so text nested too deep is refused before a tree is made
// from it.
json parse_json(const std::string& text, const std::string& file) {
  if (auto at = json_too_deep(text))
    throw SceneError(file + ": " + where(text, *at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                     " levels");
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::string msg = e.what();
    auto cut = msg.find("; last read");
    // The parser counts bytes from 1 and where() from 0, so byte 1 becomes offset 0. A byte of 0
    // stays 0, as subtracting from it would wrap round.
    throw SceneError(file + ": " + where(text, e.byte > 0 ? e.byte - 1 : 0) + ": invalid JSON" +
                     (cut != std::string::npos ? "" : ""));
  }
}

// Serves a single load: the counts, the prefab cache and the pending references gather over the
// whole recursion and are not reset.
class Builder {
 public:
  Builder(World& world, Registry& registry, AssetCache& assets,
          const std::map<std::string, SceneLoader::Generator>& gens, SceneLoader::Limits limits, std::string file)
      : world_(world),
        registry_(registry),
        assets_(assets),
        generators_(gens),
        limits_(limits),
        file_(std::move(file)) {}

  // The order matters: a reference may name an object that comes later in the file, so binding
  // waits until every entry is built, and the required check comes last because a reference still
  // waiting would look unset.
  void build_all(const json& objects, size_t scene_bytes, LoadedScene& out) {
    if (!objects.is_array()) fail(file_, "\"objects\" must be an array");
    count_bytes(scene_bytes, file_);
    for (size_t i = 0; i < objects.size(); ++i)
      build(objects[i], nullptr, "objects[" + std::to_string(i) + "]", out, 0);
    resolve_refs(out);
    check_required(out);
  }

 private:
  [[noreturn]] static void fail(const std::string& place, const std::string& reason) {
    throw SceneError(place + ": " + reason);
  }

  // Each use of a prefab copies all of it: a large one used many times would fill the memory
  // long before the objects or components reach their counts.
  void count_bytes(size_t bytes, const std::string& place) {
    // Added before the test, so reaching the limit exactly is allowed. With the default 256 MB, a
    // 1 MB scene can use a 1 MB prefab 255 times; the next use fails.
    bytes_ += bytes;
    if (bytes_ > limits_.bytes)
      fail(place, "the scene makes objects from more than " + std::to_string(limits_.bytes >> 20) +
                      " MB of scene and prefab text (a large prefab used many times?)");
  }

  struct Prefab {
    json value;
    size_t bytes;  // of its file
  };

  // A prefab file, read once per load however many objects are made from it.
  const Prefab& load_prefab(const std::string& path, const std::string& place) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    auto file = assets_.resolve(path);
    if (!file) fail(place, "\"" + path + "\" leaves assets/");
    auto read = read_regular_file(*file, kMaxSceneFileBytes);
    if (!read) fail(place, "cannot read \"" + path + "\": " + read.reason);
    size_t bytes = read.bytes.size();
    // Parsed before it is stored, so a prefab that fails to parse leaves no entry. Growing a
    // std::map does not move its elements, so the returned reference stays good while other
    // prefabs are loaded.
    return prefabs_.emplace(path, Prefab{parse_json(read.bytes, path), bytes}).first->second;
  }

  // One entry may yield no object, one or many. depth counts the generators and prefabs being
  // expanded around the entry; it is passed by value, so siblings do not add up, and plain
  // children hand it on unchanged. With a limit of 16, the seventeenth expansion inside one
  // another fails.
  void build(const json& entry, GameObject* parent, const std::string& place, LoadedScene& out, int depth) {
    std::string at = file_ + ": " + place;
    if (!entry.is_object()) fail(at, "an object entry must be a JSON object");
    if (entry.contains("generator")) {
      if (++depth > kMaxPrefabDepth) fail(at, "generators nest too deep");
      const auto& g = entry["generator"];
      // A value that is not a string ends up as an unknown generator too; dump can print it
      // whatever its type.
      auto it = g.is_string() ? generators_.find(g.get<std::string>()) : generators_.end();
      if (it == generators_.end()) fail(at, "unknown generator " + g.dump());
      json made;
      try {
        made = it->second(entry);
      } catch (const SceneError&) {
        // Already worded as a scene error, so it passes unchanged; other exceptions get the place
        // added below.
        throw;
      } catch (const std::exception& e) {
        fail(at, std::string("generator failed: ") + e.what());
      }
      if (!made.is_array()) fail(at, "generator made no object list");
      // The made entries go through build again, so they may use prefabs or further generators.
      // They get the parent of the entry they replace, and the entry itself makes no object.
      for (size_t i = 0; i < made.size(); ++i)
        build(made[i], parent, place + "<" + g.get<std::string>() + ">[" + std::to_string(i) + "]", out, depth);
      return;
    }
    json merged;  // the entry over its prefab, when it has one
    if (entry.contains("prefab")) {
      // Children of a prefab count as nested in it, so a prefab that holds itself ends here.
      if (++depth > kMaxPrefabDepth) fail(at, "prefabs nest too deep");
      if (!entry["prefab"].is_string()) fail(at, "\"prefab\" must be a path");
      const Prefab& prefab = load_prefab(entry["prefab"].get<std::string>(), at);
      count_bytes(prefab.bytes, at);
      // A copy, because the merge below changes it and the cached value must stay as the file has
      // it for the next use.
      json base = prefab.value;
      if (!base.is_object()) fail(at, "prefab is not an object entry");
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        // The entry's own "prefab" is left out, so one still in base after the loop comes from the
        // prefab file itself. Copied over, it would load the same prefab again until the depth
        // limit.
        if (it.key() == "prefab") continue;
        // Lists are joined, the prefab's part first: components [A] in the prefab and [B] in the
        // entry give [A, B]. A transform is merged key by key, so an entry that sets only the
        // position keeps the prefab's scale. Any other key replaces the prefab's value.
        if ((it.key() == "components" || it.key() == "children") && base.contains(it.key()) &&
            base[it.key()].is_array() && it.value().is_array()) {
          for (const auto& x : it.value()) base[it.key()].push_back(x);
        } else if (it.key() == "transform" && base.contains("transform") && base["transform"].is_object() &&
                   it.value().is_object()) {
          for (auto t = it.value().begin(); t != it.value().end(); ++t) base["transform"][t.key()] = t.value();
        } else {
          base[it.key()] = it.value();
        }
      }
      if (base.contains("prefab")) {
        // A prefab built on another prefab.
        build(base, parent, place, out, depth);
        return;
      }
      merged = std::move(base);
    }
    // merged is null only when the entry has no prefab, as a base that is not an object was
    // refused above.
    const json& e = merged.is_null() ? entry : merged;
    // Other keys are refused, so a misspelt one stops the load instead of being silently ignored.
    static const std::vector<std::string> known = {"name",      "tag",      "active",    "layer",
                                                   "transform", "children", "components"};
    for (auto it = e.begin(); it != e.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) fail(at, "unknown key \"" + it.key() + "\"");
    if (!e.contains("name") || !e["name"].is_string()) fail(at, "every object needs a \"name\" string");
    std::string name = e["name"].get<std::string>();
    // References are paths split at '/', so a name holding one could not be found by resolve_refs.
    if (name.empty() || name.find('/') != std::string::npos)
      fail(at, "object name \"" + name + "\" must be non-empty without '/'");

    if (++objects_ > limits_.objects)
      fail(at, "the scene makes more than " + std::to_string(limits_.objects) +
                   " objects (prefabs or generators that multiply without end?)");
    auto object = world_.make_staged(name);
    GameObject& o = *object;
    std::string opath = parent ? parent->path() + "/" + name : name;
    at = file_ + ": " + opath;
    if (parent) o.transform().set_parent(&parent->transform(), false);
    // Only the owning pointer moves, so o stays valid. Storing the object before its children are
    // built keeps parents ahead of children in the list.
    out.objects.push_back(std::move(object));

    // Carries refs_ to the value readers, which leave references there for resolve_refs, and the
    // place their errors should name; that place is updated before each read.
    ReadContext ctx{&assets_, &refs_, at};
    if (e.contains("tag")) {
      if (!e["tag"].is_string()) fail(at, "\"tag\" must be a string");
      o.set_tag(e["tag"].get<std::string>());
    }
    if (e.contains("layer")) {
      if (!e["layer"].is_number_integer() || e["layer"].get<int>() < 0 || e["layer"].get<int>() > 31)
        fail(at, "\"layer\" must be an integer 0..31");
      o.set_layer(e["layer"].get<int>());
    }
    if (e.contains("active")) {
      if (!e["active"].is_boolean()) fail(at, "\"active\" must be true or false");
      o.set_active(e["active"].get<bool>());
    }
    if (e.contains("transform")) {
      const auto& t = e["transform"];
      if (!t.is_object()) fail(at, "\"transform\" must be an object");
      for (auto it = t.begin(); it != t.end(); ++it) {
        ctx.place = at + ".transform." + it.key();
        Vec3 v;
        // Checked before the value is read, so the last branch below can only mean scale.
        if (it.key() != "position" && it.key() != "euler" && it.key() != "scale")
          fail(ctx.place, "unknown transform key (position, euler, scale)");
        read_value(value_type_of<Vec3>(), &v, it.value(), ctx);
        if (it.key() == "position")
          o.transform().set_local_position(v);
        else if (it.key() == "euler")
          o.transform().set_local_euler_angles(v);
        else
          o.transform().set_local_scale(v);
      }
    }
    if (e.contains("components")) {
      const auto& cs = e["components"];
      if (!cs.is_array()) fail(at, "\"components\" must be an array");
      for (size_t i = 0; i < cs.size(); ++i) {
        const auto& c = cs[i];
        std::string cplace = at + ".components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail(cplace, "a component needs a \"type\" string");
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* type = registry_.find(type_name);
        if (!type) fail(cplace, "unknown component type \"" + type_name + "\"");
        if (++components_ > limits_.components)
          fail(cplace, "the scene makes more than " + std::to_string(limits_.components) + " components");
        // Added first and then filled in place: a pending reference keeps the address it will be
        // written to, so the component must already be where it stays.
        Component& comp = o.add_component(*type);
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) fail(cplace, "\"enabled\" must be true or false");
          comp.set_enabled(c["enabled"].get<bool>());
        }
        ctx.place = at + "." + type_name;
        read_record(*type, &comp, c, ctx, {"type", "enabled"});
      }
    }
    if (e.contains("children")) {
      const auto& ch = e["children"];
      if (!ch.is_array()) fail(at, "\"children\" must be an array");
      for (size_t i = 0; i < ch.size(); ++i)
        build(ch[i], &o, opath + ".children[" + std::to_string(i) + "]", out, depth);
    }
  }

  // Binds each pending reference to its object or component; one that finds no target fails the
  // load.
  void resolve_refs(LoadedScene& scene) {
    // Roots by name, in scene order: a search of every object for each reference would make a
    // large scene's load quadratic.
    std::unordered_map<std::string_view, std::vector<GameObject*>> roots;
    for (const auto& o : scene.objects)
      if (!o->transform().parent()) roots[o->name()].push_back(o.get());
    for (const auto& r : refs_) {
      GameObject* target = nullptr;
      auto slash = r.path.find('/');
      // The part before the first slash names a root, the rest is looked up below it:
      // "Car/Wheel/Hub" takes root "Car" and finds "Wheel/Hub". With no slash, the whole path is
      // the root's name.
      std::string head = r.path.substr(0, slash);
      auto named = roots.find(head);
      static const std::vector<GameObject*> none;
      // Roots may share a name. They are tried in scene order until one has the rest of the path,
      // so a plain name gives the first.
      for (GameObject* o : named != roots.end() ? named->second : none) {
        if (slash == std::string::npos) {
          target = o;
        } else if (Transform* t = o->transform().find(std::string_view(r.path).substr(slash + 1))) {
          target = &t->game_object();
        }
        if (target) break;
      }
      if (!target) fail(r.place, "no object \"" + r.path + "\" in this scene");
      // An object reference needs only the target. A component reference takes the target's first
      // component that the type accepts, and fails when there is none.
      if (r.type->kind == Kind::ObjectRef) {
        r.type->ref_set(r.address, target, nullptr);
      } else {
        Component* found = nullptr;
        for (const auto& c : target->components())
          if (r.type->accepts(*c)) {
            found = c.get();
            break;
          }
        if (!found) fail(r.place, "\"" + r.path + "\" has no " + std::string(r.type->name) + " component");
        r.type->ref_set(r.address, target, found);
      }
    }
  }

  // Is the value set: a live reference, a loaded asset, an array whose elements all are?
  static bool is_set(const ValueType& type, void* address) {
    switch (type.kind) {
      case Kind::ObjectRef:
      case Kind::ComponentRef:
        return type.ref_object(address) != nullptr;
      case Kind::Asset:
        return type.asset_get(address) != nullptr;
      // Recurses into the elements, so one unset element makes the array unset. An empty array
      // counts as set.
      case Kind::Array: {
        size_t n = type.array_size(address);
        for (size_t i = 0; i < n; ++i)
          if (!is_set(*type.element, type.array_at(address, i))) return false;
        return true;
      }
      default:
        return true;
    }
  }

  // Stops at the first required field left unset, naming the object, component and field.
  void check_required(LoadedScene& scene) {
    for (const auto& o : scene.objects)
      for (const auto& c : o->components())
        for (const auto& f : c->type().fields)
          if (f.required && !is_set(*f.type, f.address(c.get())))
            fail(file_ + ": " + o->path() + "." + std::string(c->type_name()) + "." + f.name,
                 "required, but not set (or an element is missing)");
  }

  World& world_;
  Registry& registry_;
  AssetCache& assets_;
  const std::map<std::string, SceneLoader::Generator>& generators_;
  SceneLoader::Limits limits_;
  std::string file_;
  std::vector<PendingRef> refs_;
  size_t objects_ = 0;                                  // made by this load so far
  size_t components_ = 0;                               // the same for components
  size_t bytes_ = 0;                                    // of the text made into objects so far
  std::map<std::string, Prefab, std::less<>> prefabs_;  // parsed prefab files by path
};

}  // namespace

SceneLoader::SceneLoader(World& world, Registry& registry, AssetCache& assets, Log& log)
    : world_(world), registry_(registry), assets_(assets), log_(log) {}

bool SceneLoader::read_build_list() {
  if (build_read_) return !build_.empty();
  // Set before reading, so a failed read is neither repeated nor logged again; later calls find an
  // empty list.
  build_read_ = true;
  auto file = assets_.root() / "scenes" / "build.json";
  auto read = read_regular_file(file, kMaxSceneFileBytes);
  if (!read) {
    // Say where it looked: a missing assets folder shows here first.
    log_.error("Cannot read the scene list " + file.string() + ": " + read.reason);
    return false;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  auto j = json::parse(read.bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    log_.error("The scene list " + file.string() + " is not {\"scenes\": [names]}");
    return false;
  }
  // Entries that are not strings are skipped and take no index: ["a", 5, "b"] puts "b" at 1.
  for (const auto& s : j["scenes"])
    if (s.is_string()) build_.push_back(s.get<std::string>());
  return !build_.empty();
}

// A name listed twice gives its first index, an unknown one or an unreadable list gives -1.
int SceneLoader::index_of(const std::string& name) {
  read_build_list();
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i] == name) return static_cast<int>(i);
  return -1;
}

int SceneLoader::scene_count() {
  read_build_list();
  return static_cast<int>(build_.size());
}

std::string SceneLoader::name_of(int index) {
  read_build_list();
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  return index >= 0 && index < static_cast<int>(build_.size()) ? build_[static_cast<size_t>(index)] : std::string();
}

std::string SceneLoader::file_of(int build_index) {
  std::string name = name_of(build_index);
  return name.empty() ? std::string() : "scenes/" + name + ".json";
}

// Each early exit sets last_error_ and logs it. An empty name in the list is treated like a
// missing index, since name_of returns an empty string for both.
std::optional<LoadedScene> SceneLoader::load(int build_index) {
  std::string name = name_of(build_index);
  if (name.empty()) {
    last_error_ = "Cannot load scene " + std::to_string(build_index) + ": no such index in scenes/build.json";
    log_.error(last_error_);
    return std::nullopt;
  }
  std::string rel = file_of(build_index);
  auto file = assets_.resolve(rel);
  if (!file) {
    // Written as JSON, so control characters in the name come out escaped; the replace handler
    // keeps invalid UTF-8 from throwing here.
    last_error_ = "Cannot load scene " + std::to_string(build_index) + ": its name in scenes/build.json, " +
                  json(name).dump(-1, ' ', false, json::error_handler_t::replace) + ", leaves assets/";
    log_.error(last_error_);
    return std::nullopt;
  }
  auto read = read_regular_file(*file, kMaxSceneFileBytes);
  if (!read) {
    last_error_ = "Cannot load scene " + rel + ": " + read.reason;
    log_.error(last_error_);
    return std::nullopt;
  }
  return load_text(read.bytes, rel, build_index);
}

// A success does not clear last_error_, so it only tells something after an empty result.
std::optional<LoadedScene> SceneLoader::load_text(const std::string& text, const std::string& file, int build_index) {
  assets_.begin_scene();
  try {
    json j = parse_json(text, file);
    if (!j.is_object()) throw SceneError(file + ": a scene is a JSON object with \"objects\"");
    // Local to the try block, so an exception destroys the objects built so far along with it.
    LoadedScene scene;
    scene.build_index = build_index;
    // Without a "name" string the file's stem serves: "scenes/ride.json" gives "ride".
    scene.name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                             : std::filesystem::path(file).stem().string();
    Builder b(world_, registry_, assets_, generators_, limits_, file);
    // A scene without "objects" loads as an empty one; only a value of the wrong type is an error.
    const json no_objects = json::array();
    b.build_all(j.contains("objects") ? j["objects"] : no_objects, text.size(), scene);
    return scene;
  } catch (const SceneError& e) {
    // The Builder and parse_json put the file at the front of their messages, so it is added only
    // for other exceptions below.
    last_error_ = std::string("Cannot load scene ") + e.what();
  } catch (const std::exception& e) {
    last_error_ = "Cannot load scene " + file + ": " + e.what();
  }
  log_.error(last_error_);
  return std::nullopt;
}

}  // namespace sw
