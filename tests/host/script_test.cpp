/*
 * Feeds short scripts to parse_script and checks both outcomes: a list of events sorted by time,
 * or no list and an error that names the line. The table of bad lines fixes the wording of those
 * errors.
 */
#include "engine/host/script.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(Script, ParsesCommandsInTimeOrder) {
  std::string error;
  auto events = parse_script(
      "# a comment\n"
      "2.5 tilt -0.5\n"
      "1 key Escape   # trailing comment\n"
      "\n"
      "3 touch moved 1 100 200\n"
      "3 click PlayBtn\n"
      "4 tap 10 20\n"
      "5 background\n",
      error);
  ASSERT_TRUE(events) << error;
  // Eight lines give six events, as the comment line and the blank line yield none. The key at 1 s
  // moves ahead of the tilt at 2.5 s written before it.
  ASSERT_EQ(events->size(), 6u);
  EXPECT_EQ((*events)[0].kind, ScriptEvent::Kind::Key);
  EXPECT_EQ((*events)[0].key, Key::Escape);
  EXPECT_EQ((*events)[1].kind, ScriptEvent::Kind::Tilt);
  EXPECT_FLOAT_EQ((*events)[1].x, -0.5f);
  EXPECT_EQ((*events)[2].phase, TouchPhase::Moved);
  EXPECT_EQ((*events)[2].finger, 1);
  EXPECT_EQ((*events)[3].name, "PlayBtn");  // equal times keep file order
  EXPECT_EQ((*events)[5].kind, ScriptEvent::Kind::Background);
}

TEST(Script, BadLinesNameTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"x tilt 1", "line 1: \"x\" is not a time in seconds"},
      {"1 tilt 1\n-2 tilt 1", "line 2: \"-2\" is not a time in seconds"},
      {"1 jump", "line 1: unknown command \"jump\""},
      {"1 tilt", "line 1: usage: T tilt X"},
      {"1 tilt abc", "line 1: usage: T tilt X"},
      {"1 tilt 1e300", "line 1: usage: T tilt X"},  // beyond a float: it would tilt by infinity
      {"1 key Hyper", "line 1: unknown key \"Hyper\""},
      {"\n\n1 touch wiggle 0 1 1", "line 3: unknown touch phase \"wiggle\""},
      {"1 tap 5", "line 1: usage: T tap X Y"},
      {"1 quit now", "line 1: quit takes no arguments"},
      {"1", "line 1: a command must follow the time"},
  };
  for (const auto& c : cases) {
    std::string error;
    // One bad line refuses the whole script, even when a valid line comes before it.
    EXPECT_FALSE(parse_script(c.text, error)) << c.text;
    // Compares only the start of the message, so the parser may add more after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace sw
