#include "prefs/ToolbarPref.h"

#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "widgets/ProjectPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QPixmap>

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
        a->setIcon(QIcon(QPixmap::fromImage(icon.Composed())));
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
