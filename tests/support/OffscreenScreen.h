// The screen of the GUI tests: Qt's offscreen platform with a 1600 x 1200 screen, as the tests
// on a virtual X server have, so that every window shows at its design size (the platform's own
// screen, 800 x 600, is smaller than the main window). A test binary run by hand with the
// plain offscreen platform gets the same screen.
#pragma once

#include <cstdlib>
#include <string>

namespace hv::test {

inline void UseTestScreen()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" HV_TEST_OFFSCREEN_SCREEN, 1);
}

} // namespace hv::test
