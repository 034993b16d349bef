/*
 * Keeps preferences in memory as JSON and saves them in the background. A change goes into
 * values_, where reads find it at once, and into pending_, the operations still to be saved.
 * start_save() moves those to in_flight_ and gives the writer copies; adopt() then either replaces
 * values_ with the file's new contents or returns the operations to pending_. The writer's thread
 * touches none of these members, as outcomes are taken in on the caller's thread.
 */
#include "engine/core/prefs_store.h"

#include <cmath>
#include <limits>

#include "engine/core/file_lock.h"
#include "engine/core/utf8.h"
#include "platform/log.h"

namespace sw {

PrefsStore::PrefsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log), writer_(file_) {}

// The last save may still log, so the Log must outlive the store.
PrefsStore::~PrefsStore() { save(); }

void PrefsStore::load() {
  // A running save is finished first, so it cannot replace the file during the read below; what it
  // failed to save is dropped with pending_. held_ is left alone and survives a reload.
  if (auto done = writer_.wait()) adopt(std::move(*done));
  values_ = nlohmann::json::object();
  pending_.clear();
  dirty_ = false;
  keep_off_ = false;
  {
    // Only the holder of the lock knows that no other copy is half-way through a save; a start
    // never waits for it.
    FileLock lock(file_.parent_path(), std::chrono::milliseconds(0));
    if (lock.state() == FileLock::State::Held) prefs_file::remove_leftovers(file_);
  }
  std::string reason;
  std::vector<LogNote> notes;
  switch (prefs_file::read(file_, values_, reason)) {
    case prefs_file::Disk::Read:
      break;
    case prefs_file::Disk::Missing:
      return;
    case prefs_file::Disk::Corrupt:
      values_ = nlohmann::json::object();
      keep_off_ = !prefs_file::move_aside(file_, reason, "starting with empty preferences", notes);
      for (const auto& note : notes) log_.write(note.level, note.text);
      return;
    case prefs_file::Disk::Unreadable:
      keep_off_ = true;
      log_.error("Cannot read the preferences file " + file_.filename().string() + " (" + reason +
                 "); starting with empty preferences, and the file is left as it is: nothing is saved over it");
      return;
  }
  for (auto it = values_.begin(); it != values_.end(); ++it)
    if (!it.value().is_number())
      log_.warning("Preference \"" + prefs_file::shown_key(it.key()) + "\" is not a number; it is kept but not used");
}

// held_ is searched first, so a held value hides a saved one. The pointer leads into one of the
// two objects and is good only until that object changes.
const nlohmann::json* PrefsStore::find(std::string_view key) const {
  for (const auto* values : {&held_, &values_}) {
    auto it = values->find(key);
    if (it != values->end()) return &*it;
  }
  return nullptr;
}

int PrefsStore::get_int(std::string_view key, int fallback) const {
  const auto* v = find(key);
  if (!v || !v->is_number()) return fallback;
  if (v->is_number_integer()) {
    auto n = v->get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(n);
  }
  double d = v->get<double>();
  // The range is tested before the cast, which is undefined for a double that does not fit. The
  // cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(d);
}

float PrefsStore::get_float(std::string_view key, float fallback) const {
  const auto* v = find(key);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  // Beyond a float's range the conversion is undefined; in practice it gives infinity.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : fallback;
}

bool PrefsStore::has_key(std::string_view key) const { return find(key) != nullptr; }

// to_text() dumps each key through the JSON library, which throws on text that is not UTF-8, so
// such a key is stopped before it gets into an object.
bool PrefsStore::valid_key(std::string_view key) const {
  if (is_utf8(key)) return true;
  log_.warning("Preference \"" + prefs_file::shown_key(key) + "\" not stored: its name is not UTF-8 text");
  return false;
}

// Turns the whole candidate into text to measure it, so each change costs a full pass over the
// preferences.
bool PrefsStore::fits(nlohmann::json& candidate, std::string_view key, const char* what) const {
  std::string reason;
  if (prefs_file::readable(prefs_file::to_text(candidate), reason)) return true;
  log_.error("Preference \"" + prefs_file::shown_key(key) + "\" not " + what + ": with it the preferences would " +
             "not read back (" + reason + ")");
  return false;
}

// Works on a copy, so a refused change leaves values_, held_ and pending_ as they were. The
// operation is queued, not its result: with 10 in memory, a raise to 15 leaves 20 in the file if
// another copy has saved 20 there.
void PrefsStore::change(std::string_view key, PrefChange change) {
  if (!valid_key(key)) return;
  std::string name(key);
  nlohmann::json candidate = values_;
  apply_change(candidate, name, change);
  if (!fits(candidate, key, "stored")) return;
  values_ = std::move(candidate);
  held_.erase(name);
  add_change(pending_, name, change);
  dirty_ = true;
}

void PrefsStore::set_int(std::string_view key, int value) { change(key, {PrefChange::Op::Set, value}); }

void PrefsStore::set_float(std::string_view key, float value) {
  // JSON has no form for NaN or infinity, and fits() looks only at size and nesting, so it would
  // let them through.
  if (!std::isfinite(value)) {
    log_.warning("Preference \"" + prefs_file::shown_key(key) + "\" not stored: the value is not a finite number");
    return;
  }
  change(key, {PrefChange::Op::Set, static_cast<double>(value)});
}

void PrefsStore::raise_float(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log_.warning("Preference \"" + prefs_file::shown_key(key) + "\" not raised: the value is not a finite number");
    return;
  }
  change(key, {PrefChange::Op::Raise, static_cast<double>(value)});
}

void PrefsStore::delete_key(std::string_view key) {
  // A held value was never saved, so dropping it queues nothing; a removal is queued only when
  // values_ has the key too.
  if (held_.contains(key)) held_.erase(std::string(key));
  if (values_.contains(key)) change(key, {PrefChange::Op::Remove, nullptr});
}

void PrefsStore::hold(std::string_view key, nlohmann::json value) {
  if (!valid_key(key)) return;
  nlohmann::json candidate = held_;
  candidate[std::string(key)] = std::move(value);
  if (fits(candidate, key, "set for this run")) held_ = std::move(candidate);
}

void PrefsStore::hold_int(std::string_view key, int value) { hold(key, value); }

void PrefsStore::hold_float(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log_.warning("Preference \"" + prefs_file::shown_key(key) + "\" not set: the value is not a finite number");
    return;
  }
  hold(key, static_cast<double>(value));
}

// Needs an idle writer and an empty in_flight_. The clear() is there because a moved-from map may
// still hold entries.
void PrefsStore::start_save() {
  dirty_ = false;
  in_flight_ = std::move(pending_);
  pending_.clear();
  writer_.start({in_flight_, values_, patience_});
}

void PrefsStore::flush() {
  if (auto done = writer_.take()) adopt(std::move(*done));
  // dirty_ decides here, not pending_: changes returned by a failed save wait for the next change
  // or for save() instead of being tried again each frame.
  if (dirty_ && !keep_off_ && !writer_.busy()) start_save();
}

void PrefsStore::save() {
  // An earlier save is taken in first: its failed changes return to pending_ and go out with this
  // one, and it may set keep_off_.
  if (auto done = writer_.wait()) adopt(std::move(*done));
  if (pending_.empty() || keep_off_) return;
  start_save();
  if (auto done = writer_.wait()) adopt(std::move(*done));
}

void PrefsStore::adopt(PrefsSaveOutcome outcome) {
  using Result = PrefsSaveOutcome::Result;
  for (const auto& note : outcome.notes) log_.write(note.level, note.text);
  if (!outcome.lock_trouble.empty() && !lock_reported_) {
    lock_reported_ = true;
    log_.warning("The data folder's lock cannot be taken (" + outcome.lock_trouble + "); copies of the game take " +
                 "turns through " + file_.filename().string() + ".lock instead");
  }
  if (outcome.result == Result::Written) {
    // What the file holds now, with what changed since the save was handed over.
    values_ = std::move(outcome.values);
    // If a key was 1 at the hand-over and set to 2 during the save, the file holds 1; applying
    // pending_ brings memory back to 2.
    for (const auto& [key, change] : pending_) apply_change(values_, key, change);
    in_flight_.clear();
    save_failed_ = false;
    return;
  }
  // Nothing is lost: the changes wait for the next save, the later ones over the earlier.
  for (const auto& [key, change] : pending_) add_change(in_flight_, key, change);
  pending_ = std::move(in_flight_);
  in_flight_.clear();
  switch (outcome.result) {
    case Result::Busy:
      log_.warning("Preferences not saved yet: another copy of the game has held the data folder's lock for " +
                   std::to_string(patience_.count()) + " ms; they are kept in memory and saved with the next change");
      break;
    case Result::KeepOff:
      keep_off_ = true;
      break;
    case Result::Failed:
      if (!save_failed_) log_.error("Cannot save preferences" + outcome.reason + "; they are kept in memory");
      save_failed_ = true;
      break;
    case Result::Written:
      break;
  }
}

}  // namespace sw
