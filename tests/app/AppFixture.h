// A fresh temporary home folder for each test, and applications made in it. Each test makes
// its own App (the process's QApplication) and lets it go before the next.
#pragma once

#include "app/App.h"
#include "support/DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

class FakeScreens : public hv::ScreenLayout {
public:
    explicit FakeScreens(QList<hv::ScreenArea> screens) : screens_(std::move(screens)) {}
    QList<hv::ScreenArea> Screens() const override { return screens_; }

private:
    QList<hv::ScreenArea> screens_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        const QByteArray path = home_.path().toUtf8();
        setenv("HOME", path.constData(), 1);
        setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/.cache").constData(), 1);
    }

    std::unique_ptr<App> MakeApp(QList<hv::ScreenArea> screens = {{0, 0, 1050, 1680}})
    {
        auto app = std::make_unique<App>(argc_, argv_);
        app->SetScreenLayout(std::make_unique<FakeScreens>(std::move(screens)));
        app->SetModifierSource([] { return Qt::KeyboardModifiers(); });
        return app;
    }

    QString Home() const { return home_.path(); }

    // A bare application object for tests that only need widgets.
    void SetUpApp() { app_ = MakeApp(); }
    std::unique_ptr<App> app_;

    QTemporaryDir home_;
    int argc_ = 1;
    char arg0_[10] = "harmovia";
    char* argv_[2] = {arg0_, nullptr};
};

