/*
 * Reads keyframed clips from JSON and plays them onto transforms. The reader rejects bad tracks up
 * front, so sampling can rely on known properties and on sorted, non-empty keys. During play, each
 * update advances one clock shared by all tracks, wraps or ends it at the clip's length, then
 * writes the interpolated values as local position or Euler angles.
 */
#include "engine/animation/animation.h"

#include <cmath>

#include "engine/core/asset_cache.h"
#include "engine/core/scene_error.h"
#include "engine/core/value_json.h"
#include "platform/time.h"

namespace sw {

namespace {

// Needs at least one key, sorted by time. Times outside the keys hold the first or last value.
// Between them it blends linearly: keys 10 at time 1 and 20 at time 3, asked for 1.5, give s =
// 0.25 and 12.5. Two keys at the same time make a jump.
Vec3 sample_keys(const std::vector<VectorKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  size_t i = 1;
  while (i + 1 < keys.size() && keys[i].time < t) ++i;
  const VectorKey& a = keys[i - 1];
  const VectorKey& b = keys[i];
  float span = b.time - a.time;
  float s = span > 0 ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * s;
}

}  // namespace

std::shared_ptr<AnimationClip> read_animation_clip(const std::string& text, std::string& error) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  // A negative length means the file gave none; it is replaced below by the time of the latest key
  // over all tracks.
  clip->length = -1;
  ReadContext ctx{nullptr, nullptr, "clip"};
  try {
    read_record(*record_info_of<AnimationClip>(), clip.get(), j, ctx);
  } catch (const SceneError& e) {
    error = e.what();
    return nullptr;
  }
  float last = 0;
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const auto& track = clip->tracks[i];
    std::string at = "clip.tracks[" + std::to_string(i) + "]: ";
    if (track.property != "position" && track.property != "euler") {
      error = at + "property must be \"position\" or \"euler\"";
      return nullptr;
    }
    if (track.keys.empty()) {
      error = at + "a track needs at least one key";
      return nullptr;
    }
    for (size_t k = 0; k < track.keys.size(); ++k) {
      if (track.keys[k].time < 0 || (k > 0 && track.keys[k].time < track.keys[k - 1].time)) {
        error = at + "key times must be 0 or more and increasing";
        return nullptr;
      }
    }
    last = std::max(last, track.keys.back().time);
  }
  if (clip->length < 0) clip->length = last;
  return clip;
}

void register_animation_types(Registry& registry) { registry.add<Animation>(); }

void register_animation_assets(AssetCache& cache) {
  cache.add_reader(typeid(AnimationClip), {.read = read_animation_clip});
}

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clip", &Animation::clip)
      .field("play_automatically", &Animation::play_automatically)
      .method("Play", &Animation::play)
      .method("Stop", &Animation::stop);
}

// Restarts from zero, also when already playing, and applies the first pose at once instead of
// waiting for the next update. Without a clip it just stays stopped.
void Animation::play() {
  playing_ = clip != nullptr;
  time_ = 0;
  if (playing_) sample();
}

void Animation::stop() { playing_ = false; }

void Animation::start() {
  if (play_automatically) play();
}

void Animation::update() {
  if (!playing_ || !clip) {
    playing_ = false;
    return;
  }
  time_ += services().time->delta();
  if (time_ >= clip->length) {
    // A looping clip keeps the overshoot, so length 2 at time 2.3 goes on from 0.3. Length zero
    // must take the other branch, since fmod by zero gives NaN.
    if (clip->loop && clip->length > 0) {
      time_ = std::fmod(time_, clip->length);
    } else {
      // Sample exactly at the end before stopping, so that a long frame still leaves the final
      // pose.
      time_ = clip->length;
      sample();
      playing_ = false;
      return;
    }
  }
  sample();
}

void Animation::sample() {
  for (const auto& track : clip->tracks) {
    // The path is looked up on every sample, relative to this object; a track whose target isn't
    // found is skipped and the others still apply.
    Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
    if (!target || track.keys.empty()) continue;
    Vec3 v = sample_keys(track.keys, time_);
    if (track.property == "position")
      target->set_local_position(v);
    else
      target->set_local_euler_angles(v);
  }
}

}  // namespace sw
