// Real-time scheduling for a sound thread, as a desktop application gets it: SCHED_FIFO where the
// process may set it itself (root, or a member of a group the system grants a real-time priority
// limit), else from the desktop's RealtimeKit over the system D-Bus, which grants it to ordinary
// users within the limits it sets. Without either the thread keeps its normal priority.
#pragma once

#include <sys/types.h>

namespace hv {

enum class RealtimeGrant {
    // SCHED_FIFO set by the process itself.
    Fifo,
    // SCHED_FIFO granted by RealtimeKit (perhaps at a lower priority than asked).
    RealtimeKit,
    // Neither would: the thread is as it was.
    None,
};

// The thread tid of this process (a kernel thread id, gettid) at priority, or RealtimeKit's
// highest where that is lower. May wait for the system bus up to half a second: call it off any
// real-time path.
RealtimeGrant MakeRealtime(pid_t tid, int priority);

// The calling thread's kernel id.
pid_t ThisThreadId();

const char* RealtimeGrantName(RealtimeGrant grant);

} // namespace hv
