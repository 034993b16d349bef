// Screenshots: the frames `--screenshot` asks for, and the enlarged F12 picture.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/render/renderer.h"

namespace sw {

class ScriptPlayer;
class Log;

// Lets the player write the renderer's kept frames; call request_due before each frame.
class ScreenshotWriter {
 public:
  ScreenshotWriter(Renderer& renderer, ScriptPlayer& player);
  // Asks the renderer to keep the frame ending at `frame_end` when a screenshot falls due.
  void request_due(double frame_end);

 private:
  Renderer& renderer_;
  ScriptPlayer& player_;
  std::shared_ptr<std::optional<PixelImage>> last_;  // the latest kept frame, shared with the hook
};

// A new file name under data_dir/screenshots/, made if missing; nothing when it cannot be made.
std::optional<std::filesystem::path> next_screenshot_file(const std::filesystem::path& data_dir, Log& log);

}  // namespace sw
