// An application opened in a fresh home folder (settings file, stand-in main window), for the
// practice window's tests.
#pragma once

#include "app/AppFixture.h"
#include "practice/PracticeCommands.h"
#include "practice/WTools.h"
#include "support/NamedChild.h"

#include <QApplication>

using hv::test::Child;

class PracticeTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app_ = MakeApp();
        ASSERT_TRUE(app_->Open());
    }
    void TearDown() override
    {
        if (app_)
            app_->Close();
        app_.reset();
    }

    // Open practice windows among the application's top-level widgets.
    static int PracticeWindowCount()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<WTools*>(w) && w->isVisible() ? 1 : 0;
        return n;
    }

    // A control's place in window coordinates.
    static QRect InWindow(const QWidget* control)
    {
        return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    }
};
