/*
 * Checks StateObj's progress bookkeeping through its public calls: InitSM with a step count and a
 * per-step sub count, then DoStep and SkipStep, reading progress, id, sub-id and state after each
 * call. The table-driven cases go through RunSequence, which expects SM_START right after InitSM
 * and checks all four readings after every call. The other tests cover a fresh and a finished
 * machine, truncated percentages, an exhaustive mix of calls, SetState, and a job with no steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager/StateObj.h"

namespace {

// One expected reading after a call; op selects DoStep for 'D' and SkipStep for any other
// character.
struct Expect {
    char op;  // 'D' DoStep, 'S' SkipStep
    unsigned progress;
    unsigned id;
    unsigned sub_id;
    SmState state;
};

// A job of count steps, each split into sub parts (0 for none), with the readings expected after
// each call in turn.
struct SequenceCase {
    const char* what;
    unsigned count;
    unsigned sub;
    std::vector<Expect> steps;
};

void RunSequence(const SequenceCase& c)
{
    SCOPED_TRACE(c.what);
    StateObj sm;
    sm.InitSM(c.count, c.sub);
    ASSERT_EQ(sm.GetState(), SM_START);
    ASSERT_EQ(sm.GetProgress(), 0u);
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
        const Expect& e = c.steps[n];
        // This trace stacks on the case trace, so a failure names both the case and the call,
        // counting from 1.
        SCOPED_TRACE(testing::Message() << "call " << n + 1 << " " << e.op);
        if (e.op == 'D') {
            sm.DoStep();
        } else {
            sm.SkipStep();
        }
        EXPECT_EQ(sm.GetProgress(), e.progress);
        EXPECT_EQ(sm.GetId(), e.id);
        EXPECT_EQ(sm.GetSubId(), e.sub_id);
        EXPECT_EQ(sm.GetState(), e.state);
    }
}

// FinishSM after partial progress must bring the state and every counter back to those of a fresh
// machine.
TEST(StateObjTest, NewAndFinishedMachineIsIdle)
{
    StateObj sm;
    EXPECT_EQ(sm.GetState(), SM_IDLE);
    EXPECT_EQ(sm.GetProgress(), 0u);
    sm.InitSM(4, 10);
    sm.DoStep();
    sm.SkipStep();
    sm.FinishSM();
    EXPECT_EQ(sm.GetState(), SM_IDLE);
    EXPECT_EQ(sm.GetProgress(), 0u);
    EXPECT_EQ(sm.GetId(), 0u);
    EXPECT_EQ(sm.GetSubId(), 0u);
}

TEST(StateObjTest, ReadJobOfThirtyFourCommands)
{
    StateObj sm;
    sm.InitSM(34, 0);
    std::vector<unsigned> progress;
    for (unsigned i = 0; i < 34; ++i) {
        EXPECT_NE(sm.GetState(), SM_DONE) << "before call " << i + 1;
        sm.DoStep();
        EXPECT_EQ(sm.GetId(), i + 1);
        progress.push_back(sm.GetProgress());
    }
    // Progress is expected to be the truncated percentage of calls made: 1/34 gives 2 (not 3),
    // 17/34 gives 50, 33/34 gives 97, and only the 34th call reaches 100.
    EXPECT_EQ(progress[0], 2u);
    EXPECT_EQ(progress[16], 50u);
    EXPECT_EQ(progress[32], 97u);
    EXPECT_EQ(progress[33], 100u);
    EXPECT_EQ(sm.GetState(), SM_DONE);
}

TEST(StateObjTest, ScanSequences)
{
    // With 10 sub parts per step, each DoStep counts 1/40 of the job (1/40 truncates to 2, 3/40 to
    // 7). The tenth call wraps into id 1 at 25, each skip jumps a whole step, and the last DoStep
    // gives 31/40, which is 77.
    const std::vector<SequenceCase> cases = {
        {"single address, performed", 4, 0,
         {{'D', 25, 1, 0, SM_START}, {'D', 50, 2, 0, SM_START}, {'D', 75, 3, 0, SM_START},
          {'D', 100, 4, 0, SM_DONE}}},
        {"single address, mixed", 4, 0,
         {{'S', 25, 1, 0, SM_START}, {'D', 50, 2, 0, SM_START}, {'S', 75, 3, 0, SM_START},
          {'S', 100, 4, 0, SM_DONE}}},
        {"ten addresses, skip after a full step", 4, 10,
         {{'D', 2, 0, 1, SM_START}, {'D', 5, 0, 2, SM_START}, {'D', 7, 0, 3, SM_START},
          {'D', 10, 0, 4, SM_START}, {'D', 12, 0, 5, SM_START}, {'D', 15, 0, 6, SM_START},
          {'D', 17, 0, 7, SM_START}, {'D', 20, 0, 8, SM_START}, {'D', 22, 0, 9, SM_START},
          {'D', 25, 1, 0, SM_START}, {'S', 50, 2, 0, SM_START}, {'S', 75, 3, 0, SM_START},
          {'D', 77, 3, 1, SM_START}}},
        {"ten addresses, all skipped", 4, 10,
         {{'S', 25, 1, 0, SM_START}, {'S', 50, 2, 0, SM_START}, {'S', 75, 3, 0, SM_START},
          {'S', 100, 4, 0, SM_DONE}}},
    };
    for (const SequenceCase& c : cases) {
        RunSequence(c);
    }
}

TEST(StateObjTest, ProgressNeverAboveHundred)
{
    // Every mix of performed and skipped steps, including skips in the middle
    // of a step and calls after the job is done.
    for (unsigned pattern = 0; pattern < (1u << 12); ++pattern) {
        StateObj sm;
        sm.InitSM(4, 3);
        unsigned last = 0;
        // Bit n%12 of pattern picks the call, so calls 13 and 14 reuse bits 0 and 1. Fourteen
        // calls exceed the 12 that 4 steps of 3 sub parts need even with no skip, so every pattern
        // must end in SM_DONE.
        for (unsigned n = 0; n < 14; ++n) {
            if ((pattern >> (n % 12)) & 1u) {
                sm.SkipStep();
            } else {
                sm.DoStep();
            }
            ASSERT_LE(sm.GetProgress(), 100u) << "pattern " << pattern << " call " << n;
            // Progress may stay the same between calls but must never go back.
            ASSERT_GE(sm.GetProgress(), last) << "pattern " << pattern << " call " << n;
            last = sm.GetProgress();
        }
        ASSERT_EQ(sm.GetState(), SM_DONE) << "pattern " << pattern;
        ASSERT_EQ(sm.GetProgress(), 100u);
    }
}

TEST(StateObjTest, SetStateSetsProgressOnlyWhenDone)
{
    StateObj sm;
    sm.InitSM(4, 0);
    sm.DoStep();
    // SM_RUN and SM_START leave progress at the 25 of one DoStep out of 4; only SM_DONE forces it
    // to 100.
    sm.SetState(SM_RUN);
    EXPECT_EQ(sm.GetProgress(), 25u);
    sm.SetState(SM_START);
    EXPECT_EQ(sm.GetProgress(), 25u);
    sm.SetState(SM_DONE);
    EXPECT_EQ(sm.GetState(), SM_DONE);
    EXPECT_EQ(sm.GetProgress(), 100u);
}

TEST(StateObjTest, JobWithoutStepsIsDoneAtOnce)
{
    StateObj sm;
    // With zero steps InitSM is expected to finish the job at once, and later calls must not move
    // it out of SM_DONE.
    sm.InitSM(0, 5);
    EXPECT_EQ(sm.GetState(), SM_DONE);
    EXPECT_EQ(sm.GetProgress(), 100u);
    sm.DoStep();
    sm.SkipStep();
    EXPECT_EQ(sm.GetState(), SM_DONE);
    EXPECT_EQ(sm.GetProgress(), 100u);
}

}  // namespace
