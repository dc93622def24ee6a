// Whether a JACK server runs for this user under the name JACK clients would use.
#pragma once

namespace hv {

// A running server announces itself by its socket. Asking libjack instead makes it complain
// on the terminal when there is none.
bool JackServerRunning();

} // namespace hv
