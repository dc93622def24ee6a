// The close of a client whose server went away. libjack's close of such a client can wait
// forever on a lock that its ended notification thread held, so it runs on a thread of its own
// that nothing waits for; an open of a new server's client waits for the closes under way, for a
// bounded time only (a close that ends after a new client is open can crash inside libjack).
#pragma once

struct _jack_client;

namespace hv {

// What closes such a client (jack_client_close; a test puts one that never returns).
using JackCloseFunction = int (*)(_jack_client*);
void SetJackCloseAfterLoss(JackCloseFunction close);

// Closes client, which nothing else has any more, on a thread of its own; never waited for.
void CloseLostJackClient(_jack_client* client);
// Before an open: waits for the closes under way, for at most a few seconds.
void WaitForLostJackCloses();

} // namespace hv
