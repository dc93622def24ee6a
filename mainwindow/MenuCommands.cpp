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
#include "platform/WebLink.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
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

// The Edit items a text field answers itself, as the desktop gives them to every field.
enum class FieldEdit { Cut, Copy, Paste, Clear, SelectAll };

template <typename TextWidget, typename ClearSelection>
void EditText(TextWidget* text, FieldEdit edit, ClearSelection clearSelection)
{
    const bool writable = !text->isReadOnly();
    switch (edit) {
    case FieldEdit::Cut:
        writable ? text->cut() : text->copy();
        break;
    case FieldEdit::Copy:
        text->copy();
        break;
    case FieldEdit::Paste:
        if (writable)
            text->paste();
        break;
    case FieldEdit::Clear:
        if (writable)
            clearSelection();
        break;
    case FieldEdit::SelectAll:
        text->selectAll();
        break;
    }
}

// Applies the edit to the application's focused text field; false when no text field has focus.
bool EditFocusedField(FieldEdit edit)
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        EditText(line, edit, [line] {
            if (line->hasSelectedText())
                line->del();
        });
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focused)) {
        EditText(text, edit, [text] { text->textCursor().removeSelectedText(); });
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        EditText(plain, edit, [plain] { plain->textCursor().removeSelectedText(); });
        return true;
    }
    return false;
}

const QHash<QString, FieldEdit>& FieldEditItems()
{
    static const QHash<QString, FieldEdit> items {
        {QStringLiteral("EditCut"), FieldEdit::Cut},
        {QStringLiteral("EditCopyMenu"), FieldEdit::Copy},
        {QStringLiteral("EditPaste"), FieldEdit::Paste},
        {QStringLiteral("EditClear"), FieldEdit::Clear},
        {QStringLiteral("EditSelectAll"), FieldEdit::SelectAll},
    };
    return items;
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
    for (const char* item : {"EditCut", "EditPaste", "EditClear", "EditSelectAll"})
        bar.Bind(item, [name = QString::fromLatin1(item)] { return EditField_Action(name); });
    bar.Bind("FichierImprimer", [&shell] { return FichierImprimer_Action(shell); });
    bar.Bind("Help", [] { return Help_Action(); });
    bar.Bind("FileClose", [&shell] { return FileClose_Action(shell); });
    bar.Bind("FileQuit", [&shell] { return FileQuit_Action(shell); });
}

bool FileNew_Action(AppShell& shell)
{
    shell.app().OpenNewMainWindow();
    return false;
}

bool AboutMenu_Action(AppShell& shell)
{
    wAbout::ShowCentredOn(FrontMain(shell));
    return false;
}

bool EditCopyMenu_Action(AppShell& shell)
{
    if (EditField_Action(QStringLiteral("EditCopyMenu")))
        return true;
    QWidget* front = FrontWindow(shell);
    if (front && front->windowTitle() == HVStrings::kMainWindowTitle())
        if (wMain* w = FrontMain(shell))
            GuitarModule::NeckToClipBoard(w->Keyboard());
    return true;
}

bool EditField_Action(const QString& itemName)
{
    const auto edit = FieldEditItems().constFind(itemName);
    return edit != FieldEditItems().constEnd() && EditFocusedField(*edit);
}

bool FichierImprimer_Action(AppShell& shell)
{
    if (wMain* w = FrontMain(shell))
        w->Container1()->PrintButton_Action();
    return true;
}

bool Help_Action(const std::function<bool(const QUrl&)>& openUrl)
{
    hv::OpenInBrowser(QUrl(HVStrings::kHelpURL()), HVStrings::kHelpNoBrowser(), nullptr, openUrl);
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
