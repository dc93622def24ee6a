// GoogleTest main for the application object's tests: each test makes its own App (a
// QApplication) in a temporary home folder, so no QApplication may exist beforehand.
#include "UnwritablePlaces.h"

#include "support/OffscreenScreen.h"
#include "support/WatchedCases.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[])
{
    hv::test::WatchCases();
    hv::test::EnterOwnMountNamespace(); // before any thread starts
    hv::test::UseTestScreen();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
