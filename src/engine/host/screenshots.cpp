/*
 * Connects the script player's screenshot hook to the renderer's captures, and picks names for
 * pictures taken by hand. A capture has to be requested before its frame is drawn; the hook takes
 * it afterwards and writes it as PNG.
 */
#include "engine/host/screenshots.h"

#include <chrono>
#include <ctime>

#include "engine/host/script_player.h"
#include "platform/log.h"

namespace sw {

ScreenshotWriter::ScreenshotWriter(Renderer& renderer, ScriptPlayer& player)
    : renderer_(renderer), player_(player), last_(std::make_shared<std::optional<PixelImage>>()) {
  player_.set_screenshot([&renderer, last = last_](const std::filesystem::path& file, std::string& error) {
    // An empty capture leaves the earlier picture in place, so two screenshots due after one frame
    // both get written.
    if (auto kept = renderer.take_capture(1)) *last = std::move(kept);
    if (!last->has_value()) {
      error = "no frame was drawn";
      return false;
    }
    return write_png(**last, file, error);
  });
}

void ScreenshotWriter::request_due(double frame_end) {
  if (player_.screenshot_due(frame_end)) renderer_.request_capture(1);
}

std::optional<std::filesystem::path> next_screenshot_file(const std::filesystem::path& data_dir, Log& log) {
  namespace fs = std::filesystem;
  fs::path dir = data_dir / "screenshots";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log.error("Cannot make the screenshots folder: " + ec.message());
    return std::nullopt;
  }
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The first name has no suffix, later ones run from "-1" to "-999", so pictures taken within one
  // second don't overwrite each other.
  for (int n = 0; n < 1000; ++n) {
    fs::path file = dir / (std::string("slopewood-") + stamp + (n ? "-" + std::to_string(n) : "") + ".png");
    if (!fs::exists(file, ec)) return file;
  }
  log.error("Too many screenshots this second");
  return std::nullopt;
}

}  // namespace sw
