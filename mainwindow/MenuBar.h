// The application's one menu bar: File, Edit, Tools and Help with their named items and
// Ctrl shortcuts. The actions exist once for the application object and are shared; each main
// window shows its own QMenuBar built over them. Commands are bound to an item by its name, as handlers that
// return whether they handled the command.
// Formerly MenuBar1.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MenuBar : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;

    // The application object's instance, made on its first use and ended with that object.
    static MenuBar& Instance();

    // The item (or top-level menu) of that name; null for a name the bar does not hold.
    QAction* Item(const QString& name) const;

    // Names of the top-level menus and of their items, in order; separators included.
    QStringList MenuNames() const;
    QStringList ItemNames(const QString& menuName) const;

    // Binds a handler to an item name (a later binding replaces an earlier one).
    void Bind(const QString& name, Handler handler);
    // Runs the handler bound to name; false when none is bound.
    bool Invoke(const QString& name);

    // Start-up, before the first window: an unnamed separator closes the Help menu, and a
    // build distributed through an application store has no update item.
    void SetHelpMenu(bool runningFromAppStore);

    // A menu bar for one window, showing the shared actions; the window owns it.
    QMenuBar* MakeMenuBar(QWidget* window);

    // Switches New, Print, Preferences and the whole Tools and Help menus off while the
    // preferences dialog is open, and on again when it ends, however it ends.
signals:
    // A window's menu of that name is about to open.
    void MenuAboutToShow(const QString& menuName);

public:
    class PreferencesDialogLock {
    public:
        explicit PreferencesDialogLock(MenuBar& bar);
        ~PreferencesDialogLock();
        PreferencesDialogLock(const PreferencesDialogLock&) = delete;
        PreferencesDialogLock& operator=(const PreferencesDialogLock&) = delete;

    private:
        MenuBar& bar_;
    };

private:
    MenuBar();
    void SetPreferencesItemsEnabled(bool enabled);
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildToolsMenu();
    void BuildHelpMenu();
    void AddMnemonics();
    void AddMenu(const QString& name, const QString& caption);
    void AddItem(const QString& menu, const QString& name, const QString& caption, const QString& shortcut);

    struct Menu {
        QString name;
        QAction* action = nullptr;
        QList<QAction*> items;
    };
    QList<Menu> menus_;
    QHash<QString, QAction*> byName_;
    QHash<QString, Handler> handlers_;
};
