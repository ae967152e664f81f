#include "StateObj.h"

namespace {
constexpr unsigned kFullProgress = 100;
}  // namespace

StateObj::StateObj()
{
    FinishSM();
}

void StateObj::FinishSM()
{
    state = SM_IDLE;
    id_count = 0;
    sub_id_count = 0;
    id = 0;
    sub_id = 0;
    progress = 0;
    done = 0;
    total = 0;
}

// A job without steps has nothing to do: it is finished at once.
void StateObj::InitSM(unsigned count, unsigned sub)
{
    FinishSM();
    id_count = count;
    sub_id_count = sub;
    total = sub != 0 ? count * sub : count;
    state = SM_START;
    if (count == 0) {
        SetState(SM_DONE);
    }
}

void StateObj::DoStep()
{
    ++done;
    progress = Percent();
    ++sub_id;
    if (sub_id >= sub_id_count) {
        sub_id = 0;
        ++id;
    }
    if (id >= id_count) {
        SetState(SM_DONE);
    }
}

// Counts the sub-steps of the whole step as done; callers skip a step before
// doing any of its sub-steps.
void StateObj::SkipStep()
{
    sub_id = 0;
    done += sub_id_count != 0 ? sub_id_count : 1;
    ++id;
    if (id < id_count) {
        progress = Percent();
    } else {
        SetState(SM_DONE);
    }
}

void StateObj::SetState(SmState s)
{
    state = s;
    if (s == SM_DONE) {
        progress = kFullProgress;
    }
}

SmState StateObj::GetState() const
{
    return state;
}

unsigned StateObj::GetId() const
{
    return id;
}

unsigned StateObj::GetSubId() const
{
    return sub_id;
}

unsigned StateObj::GetProgress() const
{
    return progress;
}

// A step skipped halfway or steps done past the end would count more than
// the whole job; the percentage stops at 100.
unsigned StateObj::Percent() const
{
    if (total == 0) {
        return kFullProgress;
    }
    const unsigned percent = done * kFullProgress / total;
    return percent < kFullProgress ? percent : kFullProgress;
}
