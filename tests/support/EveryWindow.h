// Every window and dialog of a launched application, each in each of its states that shows
// other texts (the main window's three pages, the tap pad, the key table, the preferences
// pages), handed one at a time to a visitor with a name for it. The window background setting
// is taken from the settings as it stands. Test programs that use it link hv_update.
#pragma once

#include "app/App.h"
#include "app/wAbout.h"
#include "degrees/DegreePanel.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "mididevices/wMidiDevice.h"
#include "practice/WCircle.h"
#include "practice/WTools.h"
#include "prefs/PrefServices.h"
#include "prefs/ToolbarPref.h"
#include "prefs/WPref.h"
#include "sound/SoundServices.h"
#include "support/NamedChild.h"
#include "support/ShownWindow.h"
#include "update/WUpdate2.h"
#include "widgets/GradientTabBar.h"
#include "widgets/PopArrow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QTest>

#include <functional>

namespace hv::test {

using WindowVisitor = std::function<void(const QString& name, QWidget& window)>;

// Waits until w is shown and laid out, so that its picture is the one a person sees.
inline bool Exposed(QWidget* w)
{
    return w && QTest::qWaitForWindowExposed(w, 5000);
}

inline void VisitEveryWindow(App& app, wMain& main, const WindowVisitor& visit)
{
    // The main window's three pages, chosen as a keyboard user does, then the first again.
    auto* tabs = Child<GradientTabBar>(&main, "modeTabs");
    visit(QStringLiteral("main-scales"), main);
    QTest::keyClick(tabs, Qt::Key_Right);
    visit(QStringLiteral("main-chords"), main);
    QTest::keyClick(tabs, Qt::Key_Right);
    // A major triad ticked: the chords and scales it is found in show beside it.
    for (int degree : {0, 4, 7})
        main.TheDegreePanel()->CBCustom(degree)->click();
    visit(QStringLiteral("main-custom"), main);
    for (int degree : {0, 4, 7})
        main.TheDegreePanel()->CBCustom(degree)->click();
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);

    MenuBar::Instance().Invoke(QStringLiteral("MenuWinMetro"));
    MenuBar::Instance().Invoke(QStringLiteral("MenuWinCircle"));
    if (auto* practice = ShownWindow<WTools>(); Exposed(practice)) {
        visit(QStringLiteral("practice"), *practice);
        auto* pad = Child<PopArrow>(practice, "PopArrow1");
        pad->PressAt(5, 5);
        visit(QStringLiteral("practice-tap-pad"), *practice);
        pad->PressAt(5, 5);
    }
    if (auto* circle = ShownWindow<WCircle>(); Exposed(circle)) {
        visit(QStringLiteral("circle"), *circle);
        auto* table = Child<PopArrow>(circle, "tableArrow");
        table->PressAt(5, 5);
        visit(QStringLiteral("circle-table"), *circle);
        table->PressAt(5, 5);
    }

    {
        wAbout about(&main);
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.show();
        if (Exposed(&about))
            visit(QStringLiteral("about"), about);
    }

    if (const FirstMidiNoteManager* firstNotes = app.TheFirstMidiNoteManager()) {
        WPref prefs(PrefServices{app.prefs(), *firstNotes, nullptr, QFontDatabase::families(), false}, &main);
        prefs.show();
        if (Exposed(&prefs)) {
            auto* toolbar = Child<ToolbarPref>(&prefs, "MyToolbarPref");
            for (QAction* page :
                 {toolbar->Keyboard(), toolbar->Metro(), toolbar->General(), toolbar->Update()}) {
                page->trigger();
                // The page's height bounce ends before its picture is taken.
                if (QTest::qWaitFor([&prefs] { return !prefs.Inside().bounceTimer.isActive(); }, 5000))
                    visit(QStringLiteral("preferences-") + page->objectName().toLower(), prefs);
            }
        }
    }

    // The update window as the update check makes it from the settings (no download is asked).
    {
        const Prefs& p = app.prefs();
        WUpdate2 update(QUrl(QStringLiteral("http://127.0.0.1:9/")), p.Pref_Interface_WithBackGround,
                        p.Pref_Interface_Window_Background_Color, UpdateSite::Limits{});
        update.setAttribute(Qt::WA_DeleteOnClose, false);
        update.SetNotes(QStringLiteral("What's new\n- faster"));
        update.show();
        if (Exposed(&update))
            visit(QStringLiteral("update"), update);
    }

    if (SoundServices* sound = app.Sound()) {
        wMidiDevice sources(sound->Midi());
        sources.setAttribute(Qt::WA_DeleteOnClose, false);
        sources.show();
        if (Exposed(&sources))
            visit(QStringLiteral("midi-sources"), sources);
    }

    // A message box as the windows show them (here the practice window's notice).
    {
        QMessageBox box(QMessageBox::Information, main.windowTitle(), QStringLiteral("Message"),
                        QMessageBox::Ok, ShownWindow<WTools>());
        box.show();
        if (Exposed(&box))
            visit(QStringLiteral("message"), box);
    }
}

} // namespace hv::test
