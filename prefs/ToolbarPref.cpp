#include "prefs/ToolbarPref.h"

#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "widgets/ProjectPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QVariant>

namespace {

// A page's icon, made once for the application object and kept on it. Qt's icon cache names the
// pictures it draws after the picture they come from, so an icon made anew for every dialog left
// a copy in Qt's pixmap cache each time the dialog opened (17 kB, until the cache's 10 MB were
// full); the same icon is found there again.
QIcon PageIcon(const char* name, const Picture& picture)
{
    QCoreApplication* app = QCoreApplication::instance();
    const QByteArray key = QByteArray("hvPrefPageIcon.") + name;
    if (app) {
        const QVariant kept = app->property(key.constData());
        if (kept.canConvert<QIcon>())
            return kept.value<QIcon>();
    }
    const QIcon icon(QPixmap::fromImage(picture.Composed()));
    if (app)
        app->setProperty(key.constData(), QVariant::fromValue(icon));
    return icon;
}

} // namespace

ToolbarPref::ToolbarPref(QWidget* parent) : QToolBar(parent), group_(new QActionGroup(this))
{
    setObjectName(QStringLiteral("MyToolbarPref"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    group_->setExclusive(true);

    keyboard_ = AddButton("Keyboard", HVStrings::kKeyboard(), ProjectPictures::piano());
    keyboard_->setChecked(true);
    AddSeparator("Sep1");
    metro_ = AddButton("Metro", Strings::kMetronome(), ProjectPictures::Metronome_Pic());
    AddSeparator("Sep3");
    general_ = AddButton("General", Strings::TBGeneral(), ProjectPictures::AdvancedPreferences32());
    AddSeparator("Sep4");
    update_ = AddButton("Update", Strings::TBUpdate(), ProjectPictures::Update32());
    AddSeparator("Sep5");

    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!a->isSeparator())
            emit Action(a->objectName());
    });
}

QAction* ToolbarPref::AddButton(const char* name, const QString& caption, const Picture& icon)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    // A picture that cannot be loaded leaves the button with its caption only.
    if (!icon.isNull())
        a->setIcon(PageIcon(name, icon));
    group_->addAction(a);
    addAction(a);
    // Reached with Tab like the dialog's other controls; Space shows its page.
    if (QWidget* button = widgetForAction(a))
        button->setFocusPolicy(Qt::TabFocus);
    return a;
}

void ToolbarPref::AddSeparator(const char* name)
{
    addSeparator()->setObjectName(QString::fromLatin1(name));
}

QAction* ToolbarPref::Item(int index) const
{
    const QList<QAction*> items = actions();
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

QAction* ToolbarPref::Neighbour(int step) const
{
    QList<QAction*> pages;
    for (QAction* a : actions()) {
        if (!a->isSeparator())
            pages << a;
    }
    if (pages.isEmpty())
        return nullptr;
    qsizetype at = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (pages[i]->isChecked())
            at = i;
    }
    const qsizetype count = pages.size();
    return pages[((at + step) % count + count) % count];
}

int ToolbarPref::ItemCount() const
{
    return static_cast<int>(actions().size());
}

void ToolbarPref::Remove(int index)
{
    if (QAction* a = Item(index)) {
        removeAction(a);
        group_->removeAction(a);
    }
}
