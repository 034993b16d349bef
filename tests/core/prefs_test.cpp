/*
 * Checks that preferences survive corrupt files, missing permissions, competing copies of the game
 * and oversized values, and that log lines keep their format. A typical test prepares a folder,
 * loads a store, changes values and saves, then judges the result by the JSON on disk, the values
 * in memory and the messages logged. Loading comes before any change, because it decides whether
 * the existing file may be replaced. A save merges the store's own changes into what the file
 * holds by then, which is why some tests use two stores or a second lock holder on the same
 * folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/file_lock.h"
#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "support/privileges.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(Prefs, MissingKeysGiveTheDefaultAndValuesKeepTheirKind) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  EXPECT_EQ(prefs.get_int("mudu"), 0);
  EXPECT_EQ(prefs.get_int("mudu", 7), 7);
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 0.0f);
  prefs.set_int("mudu", 1);
  prefs.set_float("best", 2.0f);
  prefs.save();
  // Integers stay integers; floats carry a decimal point even when whole.
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  // The two kinds must stay apart in the file: 2.0f written as plain 2 would come back as an
  // integer.
  EXPECT_TRUE(j["mudu"].is_number_integer());
  EXPECT_TRUE(j["best"].is_number_float());
  EXPECT_NE(dir.read("prefs.json").find("2.0"), std::string::npos);

  // A second store has only the file to go by, so this checks what was written and not what the
  // first one remembers.
  PrefsStore again(dir.path() / "prefs.json", log);
  again.load();
  EXPECT_EQ(again.get_int("mudu"), 1);
  EXPECT_FLOAT_EQ(again.get_float("best"), 2.0f);
}

TEST(Prefs, ACorruptFileIsReportedMovedAsideAndReadAsEmpty) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Each text fails in its own way. The huge one is 2 << 20 = 2,097,152 spaces; the nested one is
  // well-formed JSON of about 400,000 bytes, so it is refused for its depth and not for its
  // syntax.
  const Case cases[] = {
      {"bad json", "{\"best\": 3.5,"},
      {"empty", ""},
      {"not an object", "[1, 2]"},
      {"huge", std::string(2 << 20, ' ')},
      {"nested too deep", "{\"best\": " + std::string(200000, '[') + std::string(200000, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write("prefs.json", c.text);
    LogService log;
    PrefsStore prefs(dir.path() / "prefs.json", log);
    prefs.load();
    EXPECT_FALSE(prefs.has_key("best"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.json.corrupt"));
    EXPECT_EQ(dir.read("prefs.json.corrupt"), c.text);  // nothing lost
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The level stands between spaces in a log line, so this matches both the severity and the
    // start of the message.
    EXPECT_NE(lines[0].find(" error Preferences file prefs.json is corrupt"), std::string::npos);
  }
}

TEST(Prefs, EveryCorruptFileIsKeptBesideTheEarlierOnes) {
  test::TempDir dir;
  dir.write("prefs.json.corrupt", "the first");
  // The plain .corrupt name is taken from the outset, so the first round must go to .1 and, with
  // that taken too, the second to .2.
  for (const char* copy : {"prefs.json.corrupt.1", "prefs.json.corrupt.2"}) {
    SCOPED_TRACE(copy);
    // The unquoted word and the missing brace make the text invalid, and the copy's own name in it
    // tells the two rounds apart.
    dir.write("prefs.json", std::string("{\"best\": ") + copy);
    LogService log;
    PrefsStore prefs(dir.path() / "prefs.json", log);
    prefs.load();
    EXPECT_EQ(dir.read(copy), std::string("{\"best\": ") + copy);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find(std::string("moved aside to ") + copy), std::string::npos) << log.messages()[0];
    prefs.set_int("sound", 1);
    prefs.save();
  }
  EXPECT_EQ(dir.read("prefs.json.corrupt"), "the first");
  // Only the key set after the load is there: nothing from the corrupt text is carried into the
  // new file.
  EXPECT_EQ(nlohmann::json::parse(dir.read("prefs.json")), nlohmann::json({{"sound", 1}}));
}

TEST(Prefs, AFileThatCannotBeReadOrMovedAsideIsReportedAndLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const test::TempDir&)> make;      // the file, as root makes it
    std::function<void(const test::TempDir&)> restrict;  // what is taken away when not root
    const char* message;
  };
  const Case cases[] = {
      {"unreadable",
       [](const test::TempDir& d) {
         // Mode 0 does not stop root from opening a file, so the store has to run without
         // privileges for this case to mean anything.
         d.write("prefs.json", "{\"best\": 41.5}");
         ::chmod((d.path() / "prefs.json").c_str(), 0);
       },
       [](const test::TempDir&) {},
       "Cannot read the preferences file prefs.json (it cannot be opened (Permission denied)); starting with "
       "empty preferences, and the file is left as it is: nothing is saved over it"},
      {"a folder", [](const test::TempDir& d) { std::filesystem::create_directory(d.path() / "prefs.json"); },
       [](const test::TempDir&) {}, "Cannot read the preferences file prefs.json (it is a directory, not a file)"},
      {"corrupt in a folder that cannot be written", [](const test::TempDir& d) { d.write("prefs.json", "{\"be"); },
       [](const test::TempDir& d) { ::chmod(d.path().c_str(), 0555); },
       "Preferences file prefs.json is corrupt (it is not valid JSON); it cannot be moved aside (Permission "
       "denied), so it is left as it is and the preferences are not saved over it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make(dir);
    auto file = dir.path() / "prefs.json";
    // In the folder case there is no text to compare, so this stays empty and the later content
    // check is skipped.
    auto before = std::filesystem::is_regular_file(file) ? dir.read("prefs.json") : std::string();
    auto lines = test::without_privileges([&] { c.restrict(dir); },
                                          [&] {
                                            LogService log;
                                            PrefsStore prefs(file, log);
                                            prefs.load();
                                            prefs.set_float("best", 2.5f);
                                            prefs.save();
                                            auto messages = log.messages();
                                            // The value's fate travels back as one more string
                                            // after the log messages, so the caller can check both
                                            // from one list.
                                            messages.push_back(prefs.get_float("best") == 2.5f ? "kept" : "lost");
                                            return messages;
                                          });
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    // One message and the verdict: the load reports the problem, and the save that is then held
    // back adds no message of its own. The permissions were restored just above so that the file
    // can be read again.
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    // rfind from position 0 tests for a prefix, so a case may give just the beginning of its
    // message.
    EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "kept");  // in memory
    if (!before.empty()) {
      EXPECT_EQ(dir.read("prefs.json"), before);
    }
    // No copy may appear in any case: the first two files could not be read at all, and the third
    // could not be moved.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.corrupt"));
  }
}

TEST(Prefs, ACopyThatSavesKeepsWhatAnotherCopySavedMeanwhile) {
  test::TempDir dir;
  dir.write("prefs.json", R"({"mudu": 1, "best": 20.0})");
  LogService log;
  PrefsStore first(dir.path() / "prefs.json", log), second(dir.path() / "prefs.json", log);
  first.load();
  second.load();
  first.set_float("best", 500.0f);
  first.save();
  second.set_int("sound", 1);  // second still holds the file as it was before
  second.delete_key("mudu");
  // The save works from the file as it is now and applies only this store's own changes, the new
  // "sound" and the removed "mudu". Writing out its whole memory would put the old 20.0 back over
  // the 500.0 that the first store saved.
  second.save();
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(j, nlohmann::json({{"best", 500.0}, {"sound", 1}}));
  EXPECT_FLOAT_EQ(second.get_float("best"), 500.0f);  // and now knows it
  EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

TEST(Prefs, ASaveNeverWritesThroughALinkAndClearsACrashedSavesLeftovers) {
  test::TempDir dir;
  dir.write("victim", "not the game's");
  // A save that opened this fixed name for writing would follow the link and overwrite the victim.
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "prefs.json.tmp");
  dir.write("prefs.json.tmp-123-00ff00ff00ff00ff", "{\"best\": 1");  // a save killed half-way
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  // The leftover is already gone after the load, before any save.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp-123-00ff00ff00ff00ff"));
  prefs.set_float("best", 3.5f);
  prefs.save();
  EXPECT_EQ(dir.read("victim"), "not the game's");
  EXPECT_EQ(nlohmann::json::parse(dir.read("prefs.json")), nlohmann::json({{"best", 3.5}}));
  EXPECT_EQ(dir.entries(), 3);  // victim, the link and prefs.json: no temporary file stays
}

TEST(Prefs, AKeyThatIsNotTextIsRefusedAndTheRestIsSaved) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  prefs.set_int("so\xffund", 1);
  // The byte c3 opens a two-byte UTF-8 sequence, but 28 cannot continue one; ff in the key above
  // is not valid anywhere in UTF-8.
  prefs.set_float("\xc3\x28", 1.5f);
  prefs.set_int("sound", 1);
  // The JSON library throws when it is asked to write text that is not UTF-8, so such keys must be
  // kept out before the file is written.
  EXPECT_NO_THROW(prefs.save());
  EXPECT_EQ(nlohmann::json::parse(dir.read("prefs.json")), nlohmann::json({{"sound", 1}}));
  auto messages = log.messages();
  ASSERT_EQ(messages.size(), 2u);
  // The bad byte is spelled out as \xff, which keeps the log line itself readable text.
  EXPECT_EQ(messages[0], "Preference \"so\\xffund\" not stored: its name is not UTF-8 text");
}

TEST(Prefs, WronglyTypedValuesAreKeptButNotUsed) {
  test::TempDir dir;
  // The largest float is about 3.4e38, so 1e39 is a valid JSON number that neither getter can
  // return.
  dir.write("prefs.json", R"({"sound": "off", "best": 4.5, "mudu": 1, "far": 1e39})");
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  EXPECT_EQ(prefs.get_int("sound", 0), 0);
  // Beyond a float's or an int's range: the fallback, not infinity or a wrapped value.
  EXPECT_EQ(prefs.get_float("far", -1.0f), -1.0f);
  EXPECT_EQ(prefs.get_int("far", -1), -1);
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 4.5f);
  prefs.set_int("mudu", 0);
  prefs.save();
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  // Saving another key must not drop or convert a value that the getters refuse to use.
  EXPECT_EQ(j["sound"], "off");
  EXPECT_EQ(j["mudu"], 0);
}

TEST(Prefs, NumbersWrittenByHandReadBackTheSameAfterTheGameSaves) {
  test::TempDir dir;
  // Each number breaks under a different narrowing: the first has more digits than a float keeps,
  // the second is beyond a 64-bit integer, and the third is 2^53 + 1, which a double would turn
  // into 9007199254740992.
  dir.write("prefs.json", R"({"exact": 0.1234567890123, "large": 1.9223372036854776e19, "count": 9007199254740993})");
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 0.1f);
  prefs.save();
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(j["exact"].get<double>(), 0.1234567890123);
  EXPECT_EQ(j["large"].get<double>(), 1.9223372036854776e19);
  EXPECT_EQ(j["count"].get<int64_t>(), 9007199254740993);
  EXPECT_NE(dir.read("prefs.json").find("\"best\": 0.100000001"), std::string::npos);  // the game's floats stay short
}

TEST(Prefs, ReplaceLeavesNoTemporaryFileBehind) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 1.5f);
  prefs.save();
  // The single entry is prefs.json itself.
  EXPECT_EQ(dir.entries(), 1);
  EXPECT_TRUE(nlohmann::json::accept(dir.read("prefs.json")));
}

TEST(Prefs, AnUnwritableDataFolderIsReportedOnceAndValuesStayInMemory) {
  test::TempDir dir;
  // No path can lead through a regular file, whatever the user's rights, so this fails for root
  // too, where removing permissions would not.
  dir.write("blocked", "a file where the data folder should be");  // unwritable even for root
  LogService log;
  PrefsStore prefs(dir.path() / "blocked" / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 2.5f);
  prefs.save();
  prefs.set_float("best", 3.5f);
  prefs.save();
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 3.5f);
  int errors = 0;
  // Both saves fail, yet only one error may be logged, or each later change would repeat it.
  for (const auto& l : log.lines()) errors += l.find(" error ") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

// Another copy of the game holding the data folder's lock, on a thread of its own, until told to
// let go (or, should the game wait for it, until a bound that fails the test).
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& folder) {
    thread_ = std::thread([this, folder] {
      // The lock belongs to the thread function and is let go when that returns, so joining the
      // thread is what guarantees that it is free.
      FileLock lock(folder);
      std::unique_lock guard(mutex_);
      held_ = lock.held();
      changed_.notify_all();
      // Waiting gives up the mutex, which lets held() and release() in. If the bound of 20 s runs
      // out first, held_ turns false, and a test that checks held() afterwards learns that the
      // game had waited; with a patience of 50 ms it should come nowhere near that.
      changed_.wait_for(guard, std::chrono::seconds(20), [this] { return release_; });
      held_ = false;
    });
    std::unique_lock guard(mutex_);
    // The constructor returns once the lock is taken, so the test begins with the folder already
    // locked. The predicate also covers a notification sent before this wait began.
    changed_.wait(guard, [this] { return held_; });
  }
  ~LockHolder() { release(); }
  bool held() {
    std::lock_guard guard(mutex_);
    return held_;
  }
  void release() {
    {
      // The guard ends before the join: the thread needs this mutex to wake up, so joining while
      // holding it would never finish.
      std::lock_guard guard(mutex_);
      release_ = true;
      changed_.notify_all();
    }
    // A thread that has been joined is no longer joinable, so the destructor can call release()
    // again after a test has done so.
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, release_ = false;
  std::thread thread_;
};

TEST(Prefs, AHeldLockNeverHoldsUpTheStartOrTheFramesAndNoChangeIsLost) {
  test::TestEngine t;
  auto& prefs = t.engine().prefs();
  prefs.set_lock_patience(std::chrono::milliseconds(50));
  t.data().write("prefs.json", R"({"best": 812.5})");
  LockHolder other(t.data().path());

  prefs.load();  // a start
  // Reading does not depend on the lock, so the saved value is there although another copy holds
  // it.
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 812.5f);
  prefs.set_int("sound", 1);
  t.frames(30);
  EXPECT_TRUE(other.held()) << "the start or the frames waited for the lock";
  // The new "sound" is still only in memory: the file must not change while the other copy has the
  // lock.
  EXPECT_EQ(nlohmann::json::parse(t.data().read("prefs.json")), nlohmann::json({{"best", 812.5}}));

  // The frames' save and this one each wait their patience, then give up until the next save.
  prefs.save();
  EXPECT_TRUE(other.held());
  EXPECT_EQ(prefs.get_int("sound"), 1);
  const std::string gave_up =
      "Preferences not saved yet: another copy of the game has held the data folder's lock for 50 ms; they are kept "
      "in memory and saved with the next change";
  EXPECT_EQ(t.log().messages(), std::vector<std::string>(2, gave_up));

  other.release();
  // A single further change is enough. The save it leads to also carries the "sound" that the
  // earlier attempts had to give up on, as the comparison below shows.
  prefs.set_int("mudu", 1);
  prefs.save();
  EXPECT_EQ(nlohmann::json::parse(t.data().read("prefs.json")),
            nlohmann::json({{"best", 812.5}, {"sound", 1}, {"mudu", 1}}));
}

TEST(Prefs, ValuesHeldForARunAreReadButNeverSaved) {
  test::TempDir dir;
  dir.write("prefs.json", R"({"best": 812.5, "sound": 0})");
  LogService log;
  {
    PrefsStore prefs(dir.path() / "prefs.json", log);
    prefs.load();
    prefs.hold_float("best", 0.0f);
    prefs.hold_int("sound", 1);
    prefs.hold_int("mudu", 1);
    EXPECT_EQ(prefs.get_float("best"), 0.0f);
    EXPECT_EQ(prefs.get_int("mudu"), 1);
    // The raise is measured against the saved 812.5 and not the held 0. As 3.5 is lower, the saved
    // value stands and becomes visible again.
    prefs.raise_float("best", 3.5f);  // a ride: the game's own change is saved, and the held value gives way
    prefs.set_int("sound", 0);
    EXPECT_FLOAT_EQ(prefs.get_float("best"), 812.5f);
    EXPECT_EQ(prefs.get_int("sound"), 0);
    // Nothing has changed this key, so its held value still applies, and it must be absent from
    // the file.
    EXPECT_EQ(prefs.get_int("mudu"), 1);
  }
  // The store is already destroyed at this point, so anything it might write on its way out is
  // included in the check.
  EXPECT_EQ(nlohmann::json::parse(dir.read("prefs.json")), nlohmann::json({{"best", 812.5}, {"sound", 0}}));
  EXPECT_TRUE(log.messages().empty()) << testing::PrintToString(log.messages());
}

// Whatever is written reads back: a value that would make prefs.json larger than a start reads
// is refused with one message, before anything is written, and the rest is saved.
TEST(Prefs, AValueTheFileCouldNotReadBackIsRefusedBeforeAnythingIsWritten) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  // 120 << 10 is 122,880 bytes, so with its leading digit each key has 122,881. Eight such keys
  // come to about 983,000 bytes and still fit; the ninth would bring the file to about 1,106,000.
  const std::string big(120 << 10, 'k');
  for (int i = 0; i < 9; ++i) prefs.set_int(std::to_string(i) + big, i);
  prefs.set_int("sound", 1);
  prefs.save();
  auto messages = log.messages();
  ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
  // Key 8 is the one refused, since it is the first that no longer fits. Its name is shortened in
  // the message, which gives the full length instead.
  EXPECT_EQ(messages[0].rfind("Preference \"8kkkkkkk", 0), 0u) << messages[0].substr(0, 200);
  EXPECT_NE(messages[0].find("... (122881 bytes)\" not stored: with it the preferences would not read back (it "
                             "would be 1106"),
            std::string::npos)
      << messages[0].substr(0, 300);

  PrefsStore again(dir.path() / "prefs.json", log);
  again.load();
  EXPECT_EQ(again.get_int("sound"), 1);
  // The last key that fitted comes back whole, so the refusal cost nothing but the value it names.
  EXPECT_EQ(again.get_int("7" + big), 7);
  EXPECT_FALSE(again.has_key("8" + big));
  EXPECT_EQ(log.messages().size(), 1u) << "the next start found the file corrupt";
}

TEST(Prefs, OnlyTheNewestCorruptCopiesAreKeptSoASaveAlwaysWorks) {
  test::TempDir dir;
  dir.write("prefs.json.corrupt", "the first");
  // With the unnumbered copy this makes 1000 earlier ones, so the next corrupt file has to become
  // number 1000.
  for (int n = 1; n < 1000; ++n) dir.write("prefs.json.corrupt." + std::to_string(n), "copy " + std::to_string(n));
  dir.write("prefs.json", "{\"best\": ");
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  ASSERT_EQ(log.messages().size(), 1u);
  EXPECT_NE(log.messages()[0].find("moved aside to prefs.json.corrupt.1000 and starting with empty preferences"),
            std::string::npos)
      << log.messages()[0];
  prefs.set_int("sound", 1);
  prefs.save();
  EXPECT_EQ(nlohmann::json::parse(dir.read("prefs.json")), nlohmann::json({{"sound", 1}}));
  EXPECT_EQ(dir.read("prefs.json.corrupt.1000"), "{\"best\": ");
  EXPECT_EQ(dir.read("prefs.json.corrupt.996"), "copy 996");
  // Of the 1001 copies, numbers 996 to 1000 remain; the unnumbered one and 1 to 995 are gone.
  EXPECT_EQ(dir.entries(), 6);  // prefs.json and the newest five copies
}

TEST(Log, LinesReadFrameSecondsLevelMessage) {
  EXPECT_EQ(LogService::format(372, 6.2, LogLevel::Info, "Start call"), "372 6.200 info Start call");
  // Seconds are rounded to three decimals, not cut off: 0.0166 becomes 0.017.
  EXPECT_EQ(LogService::format(1, 0.0166, LogLevel::Warning, "w"), "1 0.017 warning w");
  EXPECT_EQ(LogService::format(9, 10, LogLevel::Error, "e"), "9 10.000 error e");

  test::TestEngine t;
  t.frames(3);
  t.log().info("hello");
  // Three frames of 1/60 s make 0.05 s, and the line starts with the number of frames run so far.
  EXPECT_EQ(t.log().lines().back(), "3 0.050 info hello");
}

}  // namespace
}  // namespace sw
