/*
 * Registers Threading::Thread's class record as a child of Win360Thread, and defines its
 * destructor out of line.
 */
#include "foundation/threading/thread.h"

VANTRIS_IMPLEMENT_CLASS(Threading::Thread, "TRED", Win360::Win360Thread)

namespace Threading {

Thread::~Thread() = default;

}  // namespace Threading
