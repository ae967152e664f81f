// Step counter of the long device jobs (read, write, scan): which step and
// sub-step is current, whether the job is done and how far it has got.
#pragma once

#include "../common/defines.h"

class StateObj {
public:
    StateObj();

    void FinishSM();
    void InitSM(unsigned count, unsigned sub);
    void DoStep();
    void SkipStep();
    void SetState(SmState s);
    SmState GetState() const;
    unsigned GetId() const;
    unsigned GetSubId() const;
    unsigned GetProgress() const;

private:
    unsigned Percent() const;

    SmState state;
    unsigned id_count;
    unsigned sub_id_count;
    unsigned id;
    unsigned sub_id;
    unsigned progress;
    unsigned done;
    unsigned total;
};
