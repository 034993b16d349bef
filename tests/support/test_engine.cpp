/*
 * Gives tests disposable folders and an engine that runs on them. A TestEngine points the engine's
 * data at one temporary folder and its assets at another or at the source tree, then registers the
 * game's types. The test advances it frame by frame, by count or until the clock has moved far
 * enough.
 */
#include "support/test_engine.h"

#include <algorithm>
#include <random>
#include <sstream>

#include "app/game_types.h"
#include "engine/core/clock.h"

namespace sw::test {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("slopewood-test-" + std::to_string(rd()));
    // False means the folder already exists, so another number is tried; other errors throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away its own rights to the folder, and without them the contents could
  // not be removed. Errors go to ec, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

int TempDir::entries() const {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path_)) ++n;
  return n;
}

std::filesystem::path source_dir() { return SLOPEWOOD_SOURCE_DIR; }

TestEngine::TestEngine(TestEngineOptions options) {
  assets_dir_ = options.real_assets ? source_dir() / "assets" : assets_.path();
  EngineConfig config;
  config.assets_dir = assets_dir_;
  config.data_dir = data_.path();
  config.seed = options.seed;
  config.width = options.width;
  config.height = options.height;
  config.editor = options.editor;
  config.app_identifier = options.app_identifier;
  engine_ = std::make_unique<Engine>(config);
  register_game_types(engine_->registry());
}

void TestEngine::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine_->run_frame(dt);
}

void TestEngine::seconds(double s, double dt) {
  // The slack absorbs rounding: sixty steps of 1/60 s may sum to just under 1, which would cost a
  // 61st frame.
  double end = engine_->clock().device_time() + s - 1e-9;
  while (engine_->clock().device_time() < end) engine_->run_frame(dt);
}

bool TestEngine::logged(const std::string& message) const {
  auto m = const_cast<TestEngine*>(this)->log().messages();
  return std::find(m.begin(), m.end(), message) != m.end();
}

}  // namespace sw::test
