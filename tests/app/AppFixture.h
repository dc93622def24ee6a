// A fresh temporary home folder for each test, and applications made in it. Each test makes
// its own App (the process's QApplication) and lets it go before the next.
#pragma once

#include "app/App.h"
#include "sound/SoundServices.h"
#include "support/DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

class FakeScreens : public hv::ScreenLayout {
public:
    explicit FakeScreens(QList<hv::ScreenArea> screens) : screens_(std::move(screens)) { }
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

    // The notice that the application runs silent, once it is up; else null.
    static QMessageBox* SoundNotice()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("SoundNotice") && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        }
        return nullptr;
    }

    // The launch's sound start has ended: the soundfont has loaded in the background (or not)
    // and the output is open, or the silent notice is up. That notice comes to the front when
    // it shows, so a test of the front window waits for it, however long the soundfont takes.
    static bool WaitForSoundStart(App& app)
    {
        SoundServices* sound = app.Sound();
        if (!sound)
            return true;
        const SoundEngine& engine = sound->Engine();
        return QTest::qWaitFor(
            [&] { return engine.IsReady() && (engine.SilentReason().isEmpty() || SoundNotice()); }, 30000);
    }

    // A bare application object for tests that only need widgets.
    void SetUpApp() { app_ = MakeApp(); }
    std::unique_ptr<App> app_;

    QTemporaryDir home_;
    int argc_ = 1;
    char arg0_[10] = "harmovia";
    char* argv_[2] = {arg0_, nullptr};
};
