// Threading::Thread: the portable engine thread that handler threads derive from. The
// behaviour is the base thread's; this class gives engine threads their own class record.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/threading/win360thread.h"

namespace Threading {

class Thread : public Win360::Win360Thread {
    VANTRIS_DECLARE_CLASS(Thread)
public:
    Thread() = default;
    ~Thread() override;
};

}  // namespace Threading
