// An application launched as the executable launches it, under a desktop palette the test sets
// before any window opens; the desktop theme's palette is put back afterwards.
#pragma once

#include "app/AppFixture.h"
#include "support/LaunchedApp.h"

#include <memory>

class PaletteTest : public AppTest {
protected:
    void TearDown() override
    {
        launch_.reset();
        // Back to the desktop theme's palette for the tests that follow.
        QApplication::setPalette(QPalette());
        app_.reset();
    }

    std::unique_ptr<hv::test::LaunchedApp> launch_;
};
