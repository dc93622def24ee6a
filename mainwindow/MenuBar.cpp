/*
 * Builds one set of QActions, grouped into four menus, which several windows can show, each
 * through its own QMenuBar. The constructor fills menus_ for the order and byName_ for lookup,
 * then adds the mnemonics; a triggered action goes by its name through Invoke to the handler kept
 * in handlers_. MakeMenuBar copies the item lists as they stand, so a change to their contents,
 * such as SetHelpMenu makes, has to come before the first window's bar is built.
 */
#include "mainwindow/MenuBar.h"

#include "mainwindow/Mnemonics.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "platform/Texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// The File menu's Quit caption (keyed under the application object, which gave it first).
QString kFileQuit()
{
    return ::hv::Texts::get("App.kFileQuit", "Quit");
}

} // namespace

MenuBar& MenuBar::Instance()
{
    // One for each application object, which owns it: the actions' shortcuts are registered in
    // that object's shortcut map (a later one's map would never know them), and the commands
    // bound to them act on that object's windows.
    static QPointer<MenuBar> instance;
    QCoreApplication* owner = QCoreApplication::instance();
    // The QPointer turns null when the owner deletes its child, so the next call builds a new bar
    // instead of returning a dangling one.
    if (!instance || instance->parent() != owner) {
        delete instance; // one made before any application object
        instance = new MenuBar();
        instance->setParent(owner);
    }
    return *instance;
}

MenuBar::MenuBar()
{
    BuildFileMenu();
    BuildEditMenu();
    BuildToolsMenu();
    BuildHelpMenu();
    // Comes last because the letters are chosen from the captions of a whole menu at once.
    AddMnemonics();
}

// Alt+letter opens a menu and chooses an item, each letter unique in its menu.
void MenuBar::AddMnemonics()
{
    const auto mark = [](const QList<QAction*>& actions) {
        QStringList captions;
        // A separator passes an empty caption as a placeholder, so that marked[i] still belongs to
        // actions[i].
        for (const QAction* a : actions)
            captions << (a->isSeparator() ? QString() : a->text());
        const QStringList marked = hv::WithMnemonics(captions);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (!actions[i]->isSeparator())
                actions[i]->setText(marked[i]);
        }
    };
    QList<QAction*> titles;
    for (const Menu& m : menus_) {
        titles << m.action;
        mark(m.items);
    }
    // The titles form a group of their own, so a title and an item may use the same letter.
    mark(titles);
}

void MenuBar::AddMenu(const QString& name, const QString& caption)
{
    // This action is not shown itself: MakeMenuBar reads its text and follows its enabled state
    // for each window's QMenu.
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    menus_.append({name, a, {}});
    // Titles and items share this table, so a name used twice would leave only the later action
    // reachable through Item.
    byName_.insert(name, a);
}

void MenuBar::AddItem(const QString& menu, const QString& name, const QString& caption,
                      const QString& shortcut)
{
    auto* a = new QAction(this);
    a->setObjectName(name);
    // A separator gets no shortcut and no handler, but keeps its name for ItemNames.
    if (caption == QLatin1String("-")) {
        a->setSeparator(true);
    } else {
        a->setText(caption);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        // Shortcuts reach the handler from whichever window of ours has the focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
        // The handler is looked up when the action fires, so Bind may run long after the item is
        // built, and a rebinding takes effect at once.
        connect(a, &QAction::triggered, this, [this, name] { Invoke(name); });
    }
    // The menu must have been added already: with an unknown menu name the action would enter
    // byName_ but appear in no menu.
    for (Menu& m : menus_) {
        if (m.name == menu) {
            m.items.append(a);
            break;
        }
    }
    byName_.insert(name, a);
}

void MenuBar::BuildFileMenu()
{
    AddMenu("FileMenu", Strings::MFile());
    AddItem("FileMenu", "FileNew", Strings::MNew(), "Ctrl+N");
    AddItem("FileMenu", "FileClose", Strings::MClose(), "Ctrl+W");
    AddItem("FileMenu", "UntitledSeparator2", "-", {});
    AddItem("FileMenu", "FichierImprimer", Strings::MPrint(), "Ctrl+P");
    AddItem("FileMenu", "UntitledSeparator1", "-", {});
    AddItem("FileMenu", "FileQuit", kFileQuit(), "Ctrl+Q");
}

void MenuBar::BuildEditMenu()
{
    AddMenu("EditMenu", Strings::MEdit());
    AddItem("EditMenu", "EditUndo", Strings::MCancel(), "Ctrl+Z");
    AddItem("EditMenu", "UntitledMenu1", "-", {});
    AddItem("EditMenu", "EditCut", Strings::MCut(), "Ctrl+X");
    AddItem("EditMenu", "EditCopyMenu", Strings::MCopy(), "Ctrl+C");
    AddItem("EditMenu", "EditPaste", Strings::MPaste(), "Ctrl+V");
    AddItem("EditMenu", "EditClear", Strings::MClear(), {});
    AddItem("EditMenu", "UntitledMenu0", "-", {});
    AddItem("EditMenu", "EditSelectAll", Strings::MSelectAll(), "Ctrl+A");
    AddItem("EditMenu", "UntitledSeparator", "-", {});
    AddItem("EditMenu", "PrefMenu", Strings::MPref(), "Ctrl+,");
}

void MenuBar::BuildToolsMenu()
{
    AddMenu("ToolsMenu", Strings::MTools());
    AddItem("ToolsMenu", "MenuWinMetro", Strings::MPractice(), {});
    AddItem("ToolsMenu", "MenuWinCircle", Strings::MCircle(), {});
}

void MenuBar::BuildHelpMenu()
{
    AddMenu("HelpMenu", Strings::MHelp());
    AddItem("HelpMenu", "Help", HVStrings::MHelpZQ(), {});
    AddItem("HelpMenu", "HelpSeparator", "-", {});
    AddItem("HelpMenu", "FileUpdate", Strings::MCheckForUpdate(), {});
    AddItem("HelpMenu", "AboutMenu", HVStrings::MAbout(), {});
}

void MenuBar::SetHelpMenu(bool runningFromAppStore)
{
    for (Menu& m : menus_) {
        if (m.name != QLatin1String("HelpMenu"))
            continue;
        // Each call appends one more separator, so this is to run once. Having no object name, it
        // shows up in ItemNames as an empty string.
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        m.items.append(separator);
        if (runningFromAppStore)
            m.items.removeOne(Item("FileUpdate"));
    }
}

QAction* MenuBar::Item(const QString& name) const
{
    return byName_.value(name, nullptr);
}

QStringList MenuBar::MenuNames() const
{
    QStringList names;
    for (const Menu& m : menus_)
        names << m.name;
    return names;
}

QStringList MenuBar::ItemNames(const QString& menuName) const
{
    QStringList names;
    for (const Menu& m : menus_) {
        if (m.name == menuName) {
            for (const QAction* a : m.items)
                names << a->objectName();
        }
    }
    return names;
}

void MenuBar::Bind(const QString& name, Handler handler)
{
    handlers_.insert(name, std::move(handler));
}

bool MenuBar::Invoke(const QString& name)
{
    const auto it = handlers_.constFind(name);
    // The second test catches an empty std::function, which would throw if called.
    if (it == handlers_.constEnd() || !*it)
        return false;
    // False can thus also come from a handler that ran.
    return (*it)();
}

QMenuBar* MenuBar::MakeMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    for (const Menu& m : menus_) {
        QMenu* menu = bar->addMenu(m.action->text());
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(m.name);
        // A whole menu is switched off through its shared action.
        connect(m.action, &QAction::changed, menu,
                [menu, a = m.action] { menu->setEnabled(a->isEnabled()); });
        // The connection above reports later changes only, so a window opened while the menu is
        // off needs the present state copied here. With menu as its context, that connection ends
        // with the window's menu while the shared action lives on.
        menu->setEnabled(m.action->isEnabled());
        // The shared actions themselves are added, so enabling or disabling an item shows in every
        // window's menu.
        menu->addActions(m.items);
        // The name is captured by copy because m is only a reference into the loop. Listeners can
        // refresh the items' states before the menu appears.
        connect(menu, &QMenu::aboutToShow, this, [this, name = m.name] { emit MenuAboutToShow(name); });
    }
    // F10 opens the first menu, as on the other desktops' windows.
    if (window) {
        // The bar owns the action, but it must be added to the window for the shortcut to work
        // there. WindowShortcut keeps F10 to its own window; an application-wide one would be
        // ambiguous with several windows open.
        auto* openFirst = new QAction(bar);
        openFirst->setObjectName(QStringLiteral("OpenMenuBar"));
        openFirst->setShortcut(QKeySequence(Qt::Key_F10));
        openFirst->setShortcutContext(Qt::WindowShortcut);
        window->addAction(openFirst);
        connect(openFirst, &QAction::triggered, bar, [bar] {
            if (!bar->actions().isEmpty())
                bar->setActiveAction(bar->actions().first());
        });
    }
    return bar;
}

void MenuBar::SetPreferencesItemsEnabled(bool enabled)
{
    // HelpMenu and ToolsMenu are titles: changing their actions switches the whole menu in each
    // window through the connection made in MakeMenuBar. Close, Quit and the text editing items
    // are left alone.
    for (const char* name : {"FileNew", "FichierImprimer", "HelpMenu", "ToolsMenu", "PrefMenu"}) {
        if (QAction* a = Item(QString::fromLatin1(name)))
            a->setEnabled(enabled);
    }
}

MenuBar::PreferencesDialogLock::PreferencesDialogLock(MenuBar& bar) : bar_(bar)
{
    bar_.SetPreferencesItemsEnabled(false);
}

MenuBar::PreferencesDialogLock::~PreferencesDialogLock()
{
    // Switches the items on without recalling their earlier state, so locks must not be nested:
    // the inner one's end would enable them while the outer still lives.
    bar_.SetPreferencesItemsEnabled(true);
}
