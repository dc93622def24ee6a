/*
 * Runs a main loop of its own on the calling thread until the connection is ready or has failed,
 * so the caller blocks that long.
 */
#include "sound/ServerProbe.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>

bool SoundServerAnswers()
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Harmovia");
    bool ready = false;
    // No server absent from the desktop is started just to be asked.
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            ready = state == PA_CONTEXT_READY;
            // The 1 blocks until an event arrives instead of spinning; a failed context or loop
            // leaves ready false.
            if (ready || !PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop, 1, nullptr) < 0)
                break;
        }
    }
    // Released before the loop, whose API the context still uses.
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return ready;
}
