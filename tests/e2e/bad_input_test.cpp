// The binary meets broken files and places: a clear message, no crash, nothing lost.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// Each scene in the list is broken in its own way, and "gone" is listed without having a file at
// all. A scene asked for on the command line that cannot load ends the run with exit code 1, and
// the message must name the scene file and the reason.
TEST(BadInput, BrokenSceneFilesStopTheRunWithTheFileThePlaceAndTheReason) {
  test::TempDir assets, data;
  assets.write("scenes/build.json", R"({"scenes": ["bad_json", "missing_asset", "outside", "gone"]})");
  // The comma before the closing brace is the error. On the second line the brace stands at column
  // 16: two spaces, then {"name": "A", up to column 15. This is the place the message must give.
  assets.write("scenes/bad_json.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}");
  assets.write("scenes/missing_asset.json", R"({"objects": [{"name": "A", "prefab": "prefabs/none.json"}]})");
  assets.write("scenes/outside.json", R"({"objects": [{"name": "A", "prefab": "../../outside.json"}]})");
  struct Case {
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      {"bad_json", "Cannot load scene scenes/bad_json.json: line 2, column 16: invalid JSON"},
      {"missing_asset", "Cannot load scene scenes/missing_asset.json: objects[0]: cannot read \"prefabs/none.json\""},
      {"outside", "Cannot load scene scenes/outside.json: objects[0]: \"../../outside.json\" leaves assets/"},
      {"gone", "Cannot load scene scenes/gone.json: no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    auto r =
        test::run_slopewood({"--headless", "--frames", "5", "--scene", c.scene, "--data-dir", data.path().string()},
                            {{"SLOPEWOOD_ASSETS", assets.path().string()}});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// Starts in the menu and loses the ride on the way in, unlike a broken scene given with --scene:
// the run must go on, exit with 0 and show the menu again.
TEST(BadInput, ARideThatCannotLoadSendsThePlayerBackToTheMenu) {
  test::TempDir assets, data;
  // Works on a full copy of the shipped assets, so that removing the mesh leaves the source tree
  // untouched.
  std::filesystem::copy(test::source_dir() / "assets", assets.path(), std::filesystem::copy_options::recursive);
  // The mesh gone in both its forms: the OBJ and the packed file read in its place.
  for (const char* file : {"bear.obj", "bear.mesh"}) std::filesystem::remove(assets.path() / "meshes" / "world" / file);
  // The script clicks through to the ride at seconds 1 and 2. The dump at second 11 of 12 leaves
  // the failed load and the return to the menu about nine seconds to settle.
  data.write("play.txt", "1 click PlayBtn\n2 click SimpleModeBtn\n");
  auto log = data.path() / "run.log", state = data.path() / "state.json";
  auto r =
      test::run_slopewood({"--headless", "--seconds", "12", "--script", (data.path() / "play.txt").string(), "--dump",
                           "11:" + state.string(), "--log", log.string(), "--data-dir", data.path().string()},
                          {{"SLOPEWOOD_ASSETS", assets.path().string()}});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::string lines = data.read("run.log");
  EXPECT_NE(lines.find(" error Cannot load asset \"meshes/world/bear.obj\": no such file"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" error Back to the first scene, menu: scene 1 could not be loaded"), std::string::npos)
      << lines;
  auto j = nlohmann::json::parse(data.read("state.json"));
  EXPECT_EQ(j["scene"], "menu");
  // Keyed by name alone, so of several objects with one name the last in the dump counts. A name
  // that is not in the dump reads as false, hence MenuPopUp must be both present and shown.
  std::map<std::string, bool> shown;
  for (const auto& o : j["objects"]) shown[o["name"].get<std::string>()] = o["active_in_hierarchy"].get<bool>();
  EXPECT_TRUE(shown["MenuPopUp"]);
  EXPECT_FALSE(shown["Loading"]) << "the loading screen stayed";
}

// Each case brings its own arguments and its own assets folder, because the last one needs a
// folder that does not exist. The messages must say which asset or scene is meant and, with no
// assets at all, where the game looked and how to point it elsewhere.
TEST(BadInput, AssetsThatAreNotThereOrNotFilesAreNamedWithWhereTheGameLooked) {
  test::TempDir assets, data, empty;
  assets.write("scenes/build.json", R"({"scenes": ["with_mesh", "../../../outside"]})");
  assets.write("scenes/with_mesh.json",
               R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "mesh": "meshes/dir.obj"}]}]})");
  // A directory with the name of a mesh: the path exists, so a plain existence check would not
  // catch it.
  std::filesystem::create_directories(assets.path() / "meshes" / "dir.obj");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string assets;
    int exit_code;
    std::string message;
  };
  // The second scene name is itself the bad entry in build.json, so it is picked by its index, 1,
  // and the message quotes the name. The last case passes no --scene, since the missing build.json
  // must be reported whichever scene is wanted.
  const Case cases[] = {
      {"a folder given as a mesh",
       {"--scene", "0"},
       assets.path().string(),
       1,
       "Cannot load asset \"meshes/dir.obj\": it is a directory, not a file"},
      {"a scene name that leaves assets/",
       {"--scene", "1"},
       assets.path().string(),
       1,
       "Cannot load scene 1: its name in scenes/build.json, \"../../../outside\", leaves assets/"},
      {"no assets at all",
       {},
       (empty.path() / "nowhere").string(),
       1,
       "slopewood: the game's assets are missing: there is no scenes/build.json in " +
           (empty.path() / "nowhere").string() + " (set SLOPEWOOD_ASSETS to the assets folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", data.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = test::run_slopewood(args, {{"SLOPEWOOD_ASSETS", c.assets}});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// On Linux /dev/full can be opened, but writes to it fail with "No space left on device". This
// reaches the errors that come after a successful open, which a bad path would not.
TEST(BadInput, WritesOntoAFullDeviceAreReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  test::TempDir dir;
  // The log itself onto the full device: said where it can be read.
  auto r =
      test::run_slopewood({"--headless", "--frames", "30", "--log", "/dev/full", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // The log cannot hold the report of its own failure, so it is looked for in the output of the
  // process.
  EXPECT_NE(r.output.find(" error Cannot write the log file /dev/full (No space left on device); it stops here"),
            std::string::npos)
      << r.output;

  auto log = dir.path() / "run.log";
  // The log goes to an ordinary file this time, so the failures of the dump and the screenshot can
  // be read there. Neither may end the run.
  r = test::run_slopewood({"--headless", "--seconds", "1", "--size", "64x64", "--log", log.string(), "--dump",
                           "0.5:/dev/full", "--screenshot", "0.5:/dev/full", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::string lines = dir.read("run.log");
  EXPECT_NE(lines.find(" error Cannot write the state dump /dev/full (No space left on device)"), std::string::npos)
      << lines;
  // Without an OpenGL context no screenshot is attempted and the log says so; the write error can
  // be expected only when that line is absent.
  if (lines.find("Screenshots need an OpenGL context") == std::string::npos) {
    EXPECT_NE(lines.find(" error Cannot write the screenshot /dev/full (No space left on device)"), std::string::npos)
        << lines;
  }
}

// Neither place can become a folder: "taken" is a regular file, and "taken/below" would need that
// file as its parent. The game must report both the folder and the failed save of the preferences,
// and still run its 30 frames and exit with 0.
TEST(BadInput, AnUnusableDataFolderIsReportedAndTheGameRunsOn) {
  test::TempDir dir;
  dir.write("taken", "a file where the data folder should be");
  for (const char* place : {"taken", "taken/below"}) {
    SCOPED_TRACE(place);
    // The log lies beside the unusable folder, not in it, so it can be written and read back.
    auto log = dir.path() / "run.log";
    auto r = test::run_slopewood({"--headless", "--frames", "30", "--set", "best=2.5", "--log", log.string(),
                                  "--data-dir", (dir.path() / place).string()});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string lines = dir.read("run.log");
    EXPECT_NE(lines.find(" error Cannot create the data folder"), std::string::npos) << lines;
    EXPECT_NE(lines.find(" error Cannot save preferences to prefs.json"), std::string::npos) << lines;
  }
  // The file in the way must keep its content: the game may not replace it to make room for its
  // folder.
  EXPECT_EQ(dir.read("taken"), "a file where the data folder should be");
}

// The JSON breaks off before its closing brace. The broken text must survive byte for byte under
// another name, while a new prefs.json takes its place.
TEST(BadInput, ACorruptPreferencesFileIsKeptAsideAndTheGameStartsAfresh) {
  test::TempDir dir;
  dir.write("prefs.json", "{\"best\": 41");
  auto log = dir.path() / "run.log";
  auto r = test::run_slopewood(
      {"--headless", "--frames", "30", "--set", "sound=1", "--log", log.string(), "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(dir.read("run.log").find(" error Preferences file prefs.json is corrupt (it is not valid JSON)"),
            std::string::npos);
  EXPECT_EQ(dir.read("prefs.json.corrupt"), "{\"best\": 41");
  // Exact equality shows that nothing was salvaged from the broken file: best is absent and only
  // the value given with --set is there.
  auto prefs = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(prefs, nlohmann::json({{"sound", 1}}));
}

}  // namespace
}  // namespace sw
