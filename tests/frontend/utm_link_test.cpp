/*
 * Checks a promotion tile that changes its icon every three seconds and opens a store page for an
 * app when tapped. The fixture builds the tile switched off, fills in three apps and leaves it to
 * each test to switch it on, which starts the timing. Tests then advance the engine's time and
 * compare the icon on show with the id in the last opened address. Two further tests build a bare
 * tile to check the exact link and an empty list.
 */
#include "frontend/utm_link.h"

#include <gtest/gtest.h>

#include "engine/core/application_service.h"
#include "platform/time.h"
#include "support/test_engine.h"

namespace sw {
namespace {

std::shared_ptr<Texture> icon(const std::string& path) {
  auto tex = std::make_shared<Texture>();
  tex->set_path(path);
  return tex;
}

// A tile with the apps A, B and C, switched on at time 0.
class Tile : public testing::Test {
 protected:
  Tile() {
    tile_object.set_active(false);  // the scene fills the fields before the tile comes on
    image = &tile_object.add_component<Image>();
    image->sprite = icon("tile.png");
    tile = &tile_object.add_component<UtmLink>();
    tile->AdIcon = Ref<Image>(image);
    tile->store_host = "store.example";
    for (const char* id : {"A", "B", "C"}) tile->Info.push_back({id, icon(std::string(id) + ".png")});
  }
  std::string shown() const { return image->sprite ? image->sprite->path() : ""; }
  // Taps the tile and returns the id the opened page is for.
  std::string tap() {
    // Opened addresses pile up in the list, so the last one belongs to this tap.
    tile->GetLink();
    const auto& urls = t.engine().app().opened_urls();
    if (urls.empty()) return "";
    const std::string& url = urls.back();
    // Skips the four characters of "?id=" and reads up to the first ampersand: "?id=abc&referrer="
    // gives "abc".
    auto from = url.find("?id=") + 4;
    return url.substr(from, url.find('&') - from);
  }

  test::TestEngine t;
  GameObject& tile_object = t.object("PromoTile");
  Image* image = nullptr;
  UtmLink* tile = nullptr;
};

TEST_F(Tile, CyclesEveryThreeSecondsAndOpensTheAppOnShow) {
  tile_object.set_active(true);
  struct Step {
    double at;  // seconds since activation
    const char* icon;
    const char* opens;
  };
  // Most samples lie 0.1 s on either side of a change. Until the first one the tile keeps its own
  // picture but already opens A; after C, at 12 s, the cycle starts again with A.
  const Step steps[] = {{0, "tile.png", "A"}, {2.9, "tile.png", "A"}, {3.1, "A.png", "A"},  {5.9, "A.png", "A"},
                        {6.1, "B.png", "B"},  {9.1, "C.png", "C"},    {11.9, "C.png", "C"}, {12.1, "A.png", "A"}};
  double now = 0;
  for (const auto& s : steps) {
    // The times in the table count from activation, so only the difference is run: from 2.9 to 3.1
    // that is 0.2 s.
    t.seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
    EXPECT_EQ(shown(), s.icon);
    EXPECT_EQ(tap(), s.opens);
  }
}

TEST_F(Tile, KeepsItsPlaceAcrossDeactivation) {
  tile_object.set_active(true);
  t.seconds(3.1);  // A on show, B next
  tile_object.set_active(false);
  t.seconds(10);
  EXPECT_EQ(shown(), "A.png");
  tile_object.set_active(true);
  // The tile has moved on to B for taps, while A's icon stays until the next change, between 2.9
  // and 3.1 s after switching on again.
  EXPECT_EQ(tap(), "B");
  t.seconds(2.9);
  EXPECT_EQ(shown(), "A.png");
  t.seconds(0.2);
  EXPECT_EQ(shown(), "B.png");
}

TEST_F(Tile, HoldsWhileTheGameIsPaused) {
  tile_object.set_active(true);
  // With a time scale of 0 the game's time stands still, so the ten seconds run below never
  // complete the tile's three-second wait.
  t.engine().services().time->set_time_scale(0);
  t.seconds(10);
  EXPECT_EQ(shown(), "tile.png");
}

TEST(TileLink, IsPlainConcatenationWithTheOwnIdentifier) {
  // This identifier must come back as the utm_source at the end of the link, while "abc" from the
  // list becomes the id. The host is not set here, so the expected link carries the component's
  // default.
  test::TestEngine t({.app_identifier = "def"});
  GameObject& o = t.object("PromoTile");
  o.set_active(false);
  auto& tile = o.add_component<UtmLink>();
  tile.Info.push_back({"abc", nullptr});
  o.set_active(true);
  tile.GetLink();
  EXPECT_EQ(t.engine().app().opened_urls(),
            (std::vector<std::string>{"http://play.google.com/store/apps/details?id=abc&referrer=utm_source=def"}));
}

TEST(TileLink, AnEmptyListOpensNothing) {
  test::TestEngine t;
  GameObject& o = t.object("PromoTile");
  o.set_active(false);
  auto& tile = o.add_component<UtmLink>();
  o.set_active(true);
  // Four seconds take the tile past its first change, so the empty list is met by the timer as
  // well as by the tap.
  t.seconds(4);
  tile.GetLink();
  EXPECT_TRUE(t.engine().app().opened_urls().empty());
}

}  // namespace
}  // namespace sw
