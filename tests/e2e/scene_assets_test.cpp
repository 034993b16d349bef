// Both scenes as shipped: every picture and sound a component holds is set and has loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/reflect.h"
#include "ride/controller.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

// Walks a record's fields, arrays and nested records included, and reports each texture and
// sound field with its path and the asset it holds.
void each_picture_and_sound(const RecordInfo& record, void* instance, const std::string& where,
                            std::vector<std::pair<std::string, const Asset*>>& out) {
  for (const FieldInfo& f : record.fields) {
    void* at = f.address(instance);
    std::string here = where + "." + f.name;
    auto visit = [&](const ValueType& t, void* value, const std::string& name, auto& self) -> void {
      if (t.kind == Kind::Asset && (*t.asset_type == typeid(Texture) || *t.asset_type == typeid(AudioClip))) {
        out.push_back({name, t.asset_get(value)});
      } else if (t.kind == Kind::Array) {
        for (size_t i = 0; i < t.array_size(value); ++i)
          self(*t.element, t.array_at(value, i), name + "[" + std::to_string(i) + "]", self);
      } else if (t.kind == Kind::Record && t.name != GuiStyle::type_name) {
        each_picture_and_sound(*t.record(), value, name, out);
      }
    };
    visit(*f.type, at, here, visit);
  }
}

TEST(SceneAssets, EveryPictureAndSoundFieldIsFilledAndLoaded) {
  for (const char* scene : {"menu", "ride"}) {
    SCOPED_TRACE(scene);
    TestEngine t({.real_assets = true});
    ASSERT_TRUE(t.engine().load_scene(scene));
    t.frames(1);  // started: the run's own picture fields (the countdown number) are set too
    std::vector<std::pair<std::string, const Asset*>> found;
    t.world().for_each_object([&](GameObject& o) {
      for (const auto& c : o.components())
        // An audio source's own clip is optional: the game plays its sounds on it one by one.
        if (c->type_name() != "AudioSource")
          each_picture_and_sound(c->type(), c.get(), o.path() + "." + std::string(c->type_name()), found);
    });
    EXPECT_GT(found.size(), std::string(scene) == "ride" ? 30u : 20u);
    for (const auto& [where, asset] : found) {
      ASSERT_NE(asset, nullptr) << where << " is empty";
      if (auto* tex = dynamic_cast<const Texture*>(asset)) {
        EXPECT_GT(tex->width * tex->height, 0) << where;
        EXPECT_EQ(tex->rgba.size(), static_cast<size_t>(tex->width * tex->height * 4)) << where;
      } else if (auto* clip = dynamic_cast<const AudioClip*>(asset)) {
        EXPECT_GT(clip->length(), 0.03f) << where;
      }
    }
  }
}

TEST(SceneAssets, TheRideButtonsHavePictures) {
  TestEngine t({.real_assets = true});
  ASSERT_TRUE(t.engine().load_scene("ride"));
  auto* run = t.world().find("Player")->get_component<controller>();
  for (const GuiStyle* s : {&run->pause, &run->menu, &run->restart, &run->resume}) {
    ASSERT_NE(s->normal, nullptr);
    EXPECT_GT(s->normal->width, 0);
  }
}

}  // namespace
}  // namespace sw::test
