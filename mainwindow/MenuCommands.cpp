#include "mainwindow/MenuCommands.h"

#include "app/BuildingOptions.h"
#include "app/WindowRegistry.h"
#include "app/wAbout.h"
#include "degrees/DegreePanel.h"
#include "degrees/KeyboardClipboard.h"
#include "mainwindow/AppShell.h"
#include "mainwindow/HeldNote.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "platform/HVStrings.h"
#include "platform/WebLink.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

#include <optional>

namespace {

wMain* FrontMain(AppShell& shell)
{
    return qobject_cast<wMain*>(shell.Windows().FrontOf(hv::WindowKind::Main));
}

// The window the user is working in: the one with the keyboard focus when it is one of ours,
// else the frontmost shown window of any kind. Never a hidden window.
QWidget* FocusedWindow(AppShell& shell)
{
    const QList<QWidget*> windows = shell.Windows().Windows();
    // The window the user is in, whatever it is (a notice box too): never one behind it.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    for (QWidget* w : windows) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// The Edit items a text field answers itself, as the desktop gives them to every field.
enum class FieldEdit { Undo, Cut, Copy, Paste, Clear, SelectAll };

template <typename TextWidget, typename ClearSelection>
void EditText(TextWidget* text, FieldEdit edit, ClearSelection clearSelection)
{
    const bool writable = !text->isReadOnly();
    switch (edit) {
    case FieldEdit::Undo:
        if (writable)
            text->undo();
        break;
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

// What a field offers for each item: the item is enabled exactly when it would change
// something (Cut of a read-only field copies, as it acts).
struct FieldState {
    bool writable = false;
    bool undoAvailable = false;
    bool hasSelection = false;
    bool hasText = false;
    bool canPaste = false;
};

bool Acts(const FieldState& f, FieldEdit edit)
{
    switch (edit) {
    case FieldEdit::Undo:
        return f.writable && f.undoAvailable;
    case FieldEdit::Cut:
    case FieldEdit::Copy:
        return f.hasSelection;
    case FieldEdit::Paste:
        return f.writable && f.canPaste;
    case FieldEdit::Clear:
        return f.writable && f.hasSelection;
    case FieldEdit::SelectAll:
        return f.hasText;
    }
    return false;
}

bool ClipboardHasText()
{
    // The offered formats only: the text itself would be fetched from the clipboard's owner.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

template <typename TextArea>
FieldState AreaState(const TextArea* text)
{
    return {!text->isReadOnly(), text->document()->isUndoAvailable(), text->textCursor().hasSelection(),
            !text->document()->isEmpty(), text->canPaste()};
}

// The state of the application's focused text field; nothing when no text field has focus.
std::optional<FieldState> FocusedFieldState()
{
    QWidget* focused = QApplication::focusWidget();
    if (const auto* line = qobject_cast<QLineEdit*>(focused))
        return FieldState{!line->isReadOnly(), line->isUndoAvailable(), line->hasSelectedText(),
                          !line->text().isEmpty(), ClipboardHasText()};
    if (const auto* text = qobject_cast<QTextEdit*>(focused))
        return AreaState(text);
    if (const auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return AreaState(plain);
    return std::nullopt;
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
    static const QHash<QString, FieldEdit> items{
        {QStringLiteral("EditUndo"), FieldEdit::Undo},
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
    MenuBar& bar = MenuBar::Instance();
    bar.SetHelpMenu(BuildingOptions::IsRunningFromAppStore());
    bar.Bind("FileNew", [&shell] { return FileNew_Action(shell); });
    bar.Bind("AboutMenu", [&shell] { return AboutMenu_Action(shell); });
    bar.Bind("EditCopyMenu", [&shell] { return EditCopyMenu_Action(shell); });
    for (const char* item : {"EditUndo", "EditCut", "EditPaste", "EditClear", "EditSelectAll"})
        bar.Bind(item, [name = QString::fromLatin1(item)] { return EditField_Action(name); });
    // The Edit items follow the focused control, and are checked again as a menu opens (a
    // field's selection or the clipboard may have changed since).
    QObject::connect(qApp, &QApplication::focusChanged, &bar, [] { UpdateEditItems(); });
    QObject::connect(&bar, &MenuBar::MenuAboutToShow, &bar, [] { UpdateEditItems(); });
    UpdateEditItems();
    bar.Bind("FichierImprimer", [&shell] { return FichierImprimer_Action(shell); });
    bar.Bind("Help", [] { return Help_Action(); });
    bar.Bind("FileClose", [&shell] { return FileClose_Action(shell); });
    bar.Bind("FileQuit", [&shell] { return FileQuit_Action(shell); });
}

bool FileNew_Action(AppShell& shell)
{
    shell.OpenNewMainWindow();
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
    // The keyboard picture only when a main window is the one in use.
    if (auto* w = qobject_cast<wMain*>(FocusedWindow(shell)))
        hv::CopyKeyboardPicture(w->KeyboardPicture());
    return true;
}

bool EditField_Action(const QString& itemName)
{
    const auto edit = FieldEditItems().constFind(itemName);
    return edit != FieldEditItems().constEnd() && EditFocusedField(*edit);
}

void UpdateEditItems()
{
    const std::optional<FieldState> field = FocusedFieldState();
    MenuBar& bar = MenuBar::Instance();
    for (auto it = FieldEditItems().cbegin(); it != FieldEditItems().cend(); ++it) {
        // Copy also copies the keyboard picture: it stays on.
        if (it.value() == FieldEdit::Copy)
            continue;
        if (QAction* item = bar.Item(it.key()))
            item->setEnabled(field && Acts(*field, it.value()));
    }
}

bool FichierImprimer_Action(AppShell& shell)
{
    if (wMain* w = FrontMain(shell))
        w->TheDegreePanel()->PrintButton_Action();
    return true;
}

bool Help_Action(const std::function<bool(const QUrl&)>& openUrl)
{
    hv::OpenInBrowser(QUrl(HVStrings::kHelpURL()), HVStrings::kHelpNoBrowser(), nullptr, openUrl);
    return true;
}

bool FileClose_Action(AppShell& shell)
{
    // The window in use closes, whatever its kind: with a tool window focused, the main window
    // behind it stays (closing the last one would quit).
    QWidget* target = FocusedWindow(shell);
    if (!target)
        return true;
    if (auto* w = qobject_cast<wMain*>(target)) {
        w->StopPlaying();
        w->StopEverything();
    }
    target->close();
    return true;
}

bool FileQuit_Action(AppShell& shell)
{
    shell.Quit();
    return true;
}

} // namespace MenuCommands
