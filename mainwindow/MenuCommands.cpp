#include "mainwindow/MenuCommands.h"

#include "app/App.h"
#include "app/BuildingOptions.h"
#include "app/wAbout.h"
#include "degrees/GuitarModule.h"
#include "degrees/MyContainer.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/wMain.h"
#include "platform/HVStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

namespace {

wMain* FrontMain(AppShell& shell)
{
    return qobject_cast<wMain*>(shell.app().GetFrontWindow());
}

QWidget* FrontWindow(AppShell& shell)
{
    const QList<QWidget*> windows = shell.app().Windows().Windows();
    return windows.isEmpty() ? nullptr : windows.first();
}

QString SelectedText(QWidget* focused)
{
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        return line->selectedText();
    if (auto* text = qobject_cast<QTextEdit*>(focused))
        return text->textCursor().selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return plain->textCursor().selectedText();
    return {};
}

} // namespace

namespace MenuCommands {

void Bind(AppShell& shell)
{
    MenuBar1& bar = MenuBar1::Instance();
    bar.SetHelpMenu(BuildingOptions::IsRunningFromAppStore());
    bar.Bind("FileNew", [&shell] { return FileNew_Action(shell); });
    bar.Bind("AboutMenu", [&shell] { return AboutMenu_Action(shell); });
    bar.Bind("EditCopyMenu", [&shell] { return EditCopyMenu_Action(shell); });
    bar.Bind("FichierImprimer", [&shell] { return FichierImprimer_Action(shell); });
    bar.Bind("Help", [] { return Help_Action(); });
    bar.Bind("FileClose", [&shell] { return FileClose_Action(shell); });
    bar.Bind("FileQuit", [&shell] { return FileQuit_Action(shell); });
}

bool FileNew_Action(AppShell& shell)
{
    wMain* front = FrontMain(shell);
    wMain* w = shell.NewMainWindow();
    shell.app().SetWindowSize(w);
    // Staggered below and right of the window in front.
    if (front)
        w->move(front->pos() + QPoint(22, 22));
    shell.app().MyWindowCount += 1;
    w->show();
    return false;
}

bool AboutMenu_Action(AppShell& shell)
{
    wAbout::ShowCentredOn(FrontMain(shell));
    return false;
}

bool EditCopyMenu_Action(AppShell& shell)
{
    QWidget* front = FrontWindow(shell);
    if (!front)
        return true;
    if (front->windowTitle() != HVStrings::kMainWindowTitle()) {
        const QString text = SelectedText(front->focusWidget());
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return true;
    }
    if (wMain* w = FrontMain(shell))
        GuitarModule::NeckToClipBoard(w->Keyboard());
    return true;
}

bool FichierImprimer_Action(AppShell& shell)
{
    if (wMain* w = FrontMain(shell))
        w->Container1()->PrintButton_Action();
    return true;
}

bool Help_Action()
{
    QDesktopServices::openUrl(QUrl(HVStrings::kHelpURL()));
    return true;
}

bool FileClose_Action(AppShell& shell)
{
    QWidget* front = FrontWindow(shell);
    if (front && front->objectName() == QLatin1String("WPref")) {
        front->close();
        return true;
    }
    if (wMain* w = FrontMain(shell)) {
        w->StopPlaying();
        w->StopEverything();
        w->close();
    }
    return true;
}

bool FileQuit_Action(AppShell& shell)
{
    shell.Quit();
    return true;
}

} // namespace MenuCommands
