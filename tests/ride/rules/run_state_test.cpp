/*
 * Checks how a run moves between its phases and which flags each phase shows. Every case starts
 * from a new RunState, passes a list of phases to enter, then compares the resulting phase, the
 * flags and whether the run can still fail. A requested phase is not always the one reached, since
 * a pause or an outcome can hold while the countdown advances beneath it.
 */
#include "ride/rules/run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ride/rules/run_flags.h"

namespace sw::test {
namespace {

// The flags that are set, by name, with the success picture's own.
std::string set_flags(const RunState& s) {
  // The flags are worked out from the state by flags_of, while mc_show is read from the state
  // itself.
  const RunFlags f = flags_of(s);
  // This order is the order of the words in the expected texts, so moving an entry breaks the
  // cases that set several flags.
  const std::pair<const char*, bool> flags[] = {{"isgo", f.isgo},
                                                {"isgp", f.isgp},
                                                {"ywyl", f.ywyl},
                                                {"mc_show", s.mc_show},
                                                {"shuru_kar_dia", f.shuru_kar_dia},
                                                {"cdown", f.cdown},
                                                {"ooo", f.ooo},
                                                {"ttt", f.ttt},
                                                {"outcome_sent", f.outcome_sent}};
  std::string out;
  for (const auto& [name, set] : flags)
    if (set) out += (out.empty() ? "" : " ") + std::string(name);
  return out;
}

// During a pause, a later countdown stage moves on beneath it, the stage already there ends the
// pause, and an earlier one is ignored. So Paused, Ready, Go stays paused with ttt set, and a
// second Go resumes at Go. A failure replaces a pause or a success, and later stages do not undo
// it.
TEST(RunState, PhaseAndFlagsAlongEveryWay) {
  using P = RunPhase;
  struct Case {
    const char* name;
    std::vector<P> path;  // entered in this order from the start of a run
    P phase;
    const char* flags;
    // Success and Completing still allow a failure; Completed, Failed and Restarting do not.
    bool can_fail;
  };
  const Case cases[] = {
      {"mission screen", {}, P::Mission, "", true},
      {"mission screen again", {P::Mission}, P::Mission, "", true},
      {"ready", {P::Ready}, P::Ready, "ooo", true},
      {"go", {P::Ready, P::Go}, P::Go, "ttt", true},
      {"riding", {P::Ready, P::Go, P::Riding}, P::Riding, "shuru_kar_dia", true},
      {"paused in the numbers", {P::Paused}, P::Paused, "isgp", true},
      {"resumed to the numbers", {P::Paused, P::Mission}, P::Mission, "", true},
      {"a second pause is the same pause", {P::Paused, P::Paused, P::Mission}, P::Mission, "", true},
      {"the countdown goes on beneath a pause", {P::Paused, P::Ready, P::Go}, P::Paused, "isgp ttt", true},
      {"and the resume returns to where it stands", {P::Paused, P::Ready, P::Go, P::Go}, P::Go, "ttt", true},
      {"a stage behind it does not resume", {P::Ready, P::Paused, P::Mission}, P::Paused, "isgp ooo", true},
      {"paused riding", {P::Ready, P::Go, P::Riding, P::Paused}, P::Paused, "isgp shuru_kar_dia", true},
      {"success", {P::Ready, P::Go, P::Riding, P::Success}, P::Success, "isgo ywyl mc_show shuru_kar_dia", true},
      {"completing", {P::Success, P::Completing}, P::Completing, "isgo ywyl", true},
      {"completed", {P::Success, P::Completing, P::Completed}, P::Completed, "isgo ywyl outcome_sent", false},
      {"no pause once over", {P::Success, P::Paused}, P::Success, "isgo ywyl mc_show", true},
      {"failed", {P::Riding, P::Failed}, P::Failed, "isgo shuru_kar_dia", false},
      {"failed in the success picture's second", {P::Success, P::Failed}, P::Failed, "isgo mc_show", false},
      {"its picture goes by its own time", {P::Success, P::Failed, P::Completing}, P::Failed, "isgo", false},
      {"restarting", {P::Failed, P::Restarting}, P::Restarting, "isgo cdown", false},
      {"restarting hides the picture", {P::Success, P::Failed, P::Restarting}, P::Restarting, "isgo cdown", false},
      {"failed while paused stays paused beneath", {P::Paused, P::Failed}, P::Failed, "isgo isgp", false},
      {"and no resume leaves it", {P::Paused, P::Failed, P::Mission}, P::Failed, "isgo isgp", false},
      {"the countdown goes on beneath an outcome",
       {P::Failed, P::Ready, P::Go, P::Riding},
       P::Failed,
       "isgo shuru_kar_dia",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    // Requests that do not apply are passed in like the others, as the cases rely on enter to
    // leave the phase alone.
    for (RunPhase p : c.path) enter(s, p);
    EXPECT_EQ(phase(s), c.phase);
    EXPECT_EQ(set_flags(s), c.flags);
    EXPECT_EQ(can_fail(s), c.can_fail);
  }
}

}  // namespace
}  // namespace sw::test
