// Keyframed transform animation: a clip asset and the component that plays it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace sw {

struct VectorKey {
  static constexpr const char* type_name = "VectorKey";
  static void describe(TypeBuilder<VectorKey>& t) {
    t.field("time", &VectorKey::time).field("value", &VectorKey::value);
  }
  float time = 0;  // seconds into the clip
  Vec3 value;
};

// One animated property of one object: its local position or its local Euler angles.
struct AnimationTrack {
  static constexpr const char* type_name = "AnimationTrack";
  static void describe(TypeBuilder<AnimationTrack>& t) {
    t.field("path", &AnimationTrack::path)
        .field("property", &AnimationTrack::property)
        .field("keys", &AnimationTrack::keys);
  }
  std::string path;             // child path from the animated object, "" for the object itself
  std::string property;         // "position" or "euler"
  std::vector<VectorKey> keys;  // in increasing time; linear between keys
};

// Loaded from a JSON file: {"length": 2, "loop": true, "tracks": [...]}.
class AnimationClip : public Asset {
 public:
  static constexpr const char* asset_kind = "AnimationClip";
  static constexpr const char* type_name = "AnimationClip";
  static void describe(TypeBuilder<AnimationClip>& t) {
    t.field("length", &AnimationClip::length)
        .field("loop", &AnimationClip::loop)
        .field("tracks", &AnimationClip::tracks);
  }
  float length = 0;   // seconds; the last key's time when the file gives none
  bool loop = false;  // wraps to the start, else stops on its last frame
  std::vector<AnimationTrack> tracks;
};

class Animation : public Behaviour {
 public:
  static constexpr const char* type_name = "Animation";
  static void describe(TypeBuilder<Animation>& t);

  std::shared_ptr<AnimationClip> clip;  // the clip play() starts
  bool play_automatically = false;      // play the clip when the component starts

  // Plays `clip` from its start, in scaled game time.
  void play();
  void stop();
  bool is_playing() const { return playing_; }

  void start() override;
  void update() override;

 private:
  void sample();
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace sw
