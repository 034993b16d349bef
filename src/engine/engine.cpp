#include "engine/engine.h"

#include <nlohmann/json.hpp>

#include "engine/animation/animation.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/audio/sound_reader.h"
#include "engine/core/asset_cache.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/screen_service.h"
#include "engine/core/world.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_assets.h"
#include "engine/render/stereo_screen.h"
#include "engine/tween/tween_service.h"
#include "platform/render.h"

namespace sw {

Engine::Engine(EngineConfig config) : EngineCore(std::move(config)) {
  Services& s = services();
  register_render_assets(assets(), registry());
  register_audio_assets(assets());
  register_animation_assets(assets());

  physics_ = std::make_unique<PhysicsWorld>(world(), log());
  s.physics = physics_.get();
  register_physics_types(registry());
  register_render_types(registry());
  add_system(*physics_);
  tweens_ = std::make_unique<TweenService>(clock());
  s.tweens = tweens_.get();
  add_system(*tweens_);
  register_animation_types(registry());

  // Canvas clicks before the GUI passes, so both see the same frame; sounds last.
  audio_ = std::make_unique<AudioSystem>(std::make_unique<HeadlessAudioDevice>(clock()), clock(), log());
  s.audio = audio_.get();
  register_audio_types(registry());
  ui_ = std::make_unique<UiSystem>(input(), screen());
  register_ui_types(registry());
  add_system(*ui_);
  gui_ = std::make_unique<GuiSystem>(world(), input(), screen());
  s.gui = gui_.get();
  add_system(*gui_);
  add_system(*audio_);
  // Under a stereo camera both GUIs are seen in front of each eye: taps land where they are seen.
  stereo_screen_ = std::make_unique<StereoScreen>(screen());
  add_system(*stereo_screen_);
  ui_->set_pointer_map([this](Vec2 p) { return stereo_screen_->layers_point(p); });
  gui_->set_pointer_map([this](Vec2 p) { return stereo_screen_->layers_point(p); });
  ui_->set_shown_in_eyes([this] { return stereo_screen_->layout().has_value(); });
  gui_->set_shown_in_eyes([this] { return stereo_screen_->layout().has_value(); });
  // Ads and other views an SDK puts over the screen go into each eye as well.
  screen().set_views([this] {
    auto layout = stereo_screen_->layout();
    return layout ? std::vector<Rect>{layout->eyes[0].viewport, layout->eyes[1].viewport} : std::vector<Rect>{};
  });
  add_dump_section("screen", [this] {
    const Screen& s = screen();
    const Rect a = s.safe_area();
    return nlohmann::json{{"width", s.width()},
                          {"height", s.height()},
                          {"pixels_per_point", s.pixels_per_point()},
                          {"safe_area", {a.x, a.y, a.width, a.height}}};
  });
  add_dump_section("gui", [this] { return gui_->dump(); });
  add_dump_section("ui", [this] { return ui_->dump(); });
}

Engine::~Engine() {
  // Objects go before the modules they talk to.
  world().clear();
  remove_system(*physics_);
  remove_system(*tweens_);
  remove_system(*ui_);
  remove_system(*gui_);
  remove_system(*audio_);
  remove_system(*stereo_screen_);
  screen().set_views(nullptr);  // it asks the stereo screen, which goes with the engine
}

}  // namespace sw
