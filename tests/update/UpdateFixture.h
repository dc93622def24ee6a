// What the update check and window tests share: a loopback server, a check set up against it
// with short limits, and a temporary folder that stands for the Desktop.
#pragma once

#include "TestHttpServer.h"

#include "settings/Prefs.h"
#include "support/Eventually.h"
#include "update/UpdateCheck.h"
#include "update/WUpdate2.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class UpdateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(desktop.isValid());
        limits.checkTimeoutMs = 400;
        limits.downloadStallMs = 400;
        messageTimer.setSingleShot(true);
        messageTimer.setInterval(100000); // armed is all that matters here
    }

    void TearDown() override
    {
        check.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w))
                delete w;
        }
    }

    UpdateCheck& Check(const QString& appVersion = QStringLiteral("1.2"))
    {
        UpdateCheck::Setup setup;
        setup.siteRoot = siteRoot.isValid() ? siteRoot : server.Root();
        setup.appVersion = appVersion;
        setup.prefs = &prefs;
        setup.frontMessageTimer = [this] { return &messageTimer; };
        setup.limits = limits;
        setup.saveFolder = desktop.path();
        check = std::make_unique<UpdateCheck>(std::move(setup));
        return *check;
    }

    // Runs one check to its end and returns how it ended.
    UpdateCheck::Outcome RunCheck(bool withMessage, const QString& appVersion = QStringLiteral("1.2"))
    {
        UpdateCheck& c = Check(appVersion);
        QSignalSpy ended(&c, &UpdateCheck::finished);
        c.TestForUpdate(withMessage);
        EXPECT_EVENTUALLY_TRUE(!ended.isEmpty()) << "the check did not end";
        return ended.isEmpty() ? UpdateCheck::Outcome::Failed
                               : ended.first().first().value<UpdateCheck::Outcome>();
    }

    static QWidget* TopLevel(const QString& objectName)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == objectName && w->isVisible())
                return w;
        }
        return nullptr;
    }

    QStringList DesktopFiles() const
    {
        return QDir(desktop.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TestHttpServer server;
    QTemporaryDir desktop;
    QUrl siteRoot; // the loopback server's when left empty
    Prefs prefs;
    QTimer messageTimer;
    UpdateSite::Limits limits;
    std::unique_ptr<UpdateCheck> check;
};
