// What the 3D view is made of: cameras, mesh renderers, the light, the scene's sky and fog, and
// the phone-VR stereo camera.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace sw {

class Registry;

// What a camera draws before the scene.
enum class CameraClear : int { Sky, SolidColor, DepthOnly, Nothing };

// Draws the scene from its object's pose, looking along the object's forward axis.
class Camera : public Component {
 public:
  static constexpr const char* type_name = "Camera";
  static void describe(TypeBuilder<Camera>& t);

  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;    // world units
  float far_clip = 1000;     // world units
  CameraClear clear = CameraClear::Sky;
  Color background{0.19f, 0.30f, 0.47f, 1};  // SolidColor clear
  Rect viewport{0, 0, 1, 1};                 // part of the screen, 0..1, origin top-left
  float depth = 0;                           // cameras draw in increasing depth
};

// Draws its object's mesh, one material per submesh. `materials` may be replaced as a whole.
class MeshRenderer : public Component {
 public:
  static constexpr const char* type_name = "MeshRenderer";
  static void describe(TypeBuilder<MeshRenderer>& t);

  std::shared_ptr<Mesh> mesh;
  // Submesh i uses materials[i]; submeshes beyond the list use the last one.
  std::vector<std::shared_ptr<Material>> materials;
  // Past far_distance (0: never) the simpler far_mesh is drawn in its place, with the same
  // materials, or nothing when there is none.
  std::shared_ptr<Mesh> far_mesh;
  float far_distance = 0;  // from the camera to the nearest point of the mesh's bounds
  // Within fade_distance (0: never) of its bounds the mesh fades out as the camera comes
  // closer, and is not drawn while the camera is inside them: a camera that rides into it never
  // shows it from within.
  float fade_distance = 0;

  std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
};

enum class LightType : int { Directional };

// Sunlight along its object's forward axis.
class Light : public Component {
 public:
  static constexpr const char* type_name = "Light";
  static void describe(TypeBuilder<Light>& t);

  LightType light_type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;
};

// The scene's ambient light, distance fog and sky; the first active one counts.
class RenderSettings : public Component {
 public:
  static constexpr const char* type_name = "RenderSettings";
  static void describe(TypeBuilder<RenderSettings>& t);

  Color ambient{0.42f, 0.45f, 0.50f, 1};
  bool fog = true;
  Color fog_color{0.74f, 0.82f, 0.88f, 1};
  float fog_start = 60;  // world units from the eye where fog begins
  float fog_end = 400;   // where it hides everything
  Color sky_top{0.25f, 0.45f, 0.78f, 1};
  Color sky_horizon{0.74f, 0.82f, 0.88f, 1};
  Color sky_bottom{0.50f, 0.55f, 0.52f, 1};
};

// The phone-VR SDK's stereo camera. Enabled on an object with a Camera, it draws that camera's
// view once per eye side by side, turns the object with the head (the gyroscope, or mouse drag
// and Shift+arrow keys on a desktop), pre-distorts each eye for the viewer's lenses and shows the
// screen canvas in front of each eye. Disabled, the camera draws normally. The head re-centres
// (the view level and straight ahead again) when it is enabled, on a double tap and on R.
class StereoCamera : public Behaviour {
 public:
  static constexpr const char* type_name = "StereoCamera";
  static void describe(TypeBuilder<StereoCamera>& t);

  float eye_separation = 0.064f;  // world units between the eyes
  bool distortion = true;         // lens pre-distortion pass
  float distortion_k1 = 0.22f;    // radial coefficients of the barrel distortion
  float distortion_k2 = 0.24f;
  bool head_tracking = true;
  float canvas_distance = 1.5f;  // world units from the eyes to the floating canvas
  float canvas_fill = 0.85f;     // share of an eye's width the canvas spans

  // Longest gap between the taps of a double tap, by the touches' own times whatever the frame
  // rate.
  static constexpr double kDoubleTapSeconds = 0.35;

  // The re-centre: wherever the head points now is straight ahead and level.
  void reset_head();

  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  bool recentre_asked();  // R, or the second tap of a double tap, this frame

  Quat rest_;                       // the object's local rotation before head tracking took over
  Quat yaw_;                        // head turn about the upright axis of the object's parent
  Quat tilt_;                       // head pitch and roll about its own axes
  bool tracking_ = false;           // the head has moved since enabling, so the object is ours to turn
  std::optional<double> last_tap_;  // event time the last touch began, for a double tap
};

// Registers the types above; the engine calls it.
void register_render_types(Registry& registry);

}  // namespace sw
