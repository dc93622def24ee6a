/*
 * Hangs a helper object on a tool button that recolours the icon for the button's ground and sets
 * it again at a palette change. The helper is made as the button's child, so it ends with the
 * button. A null icon clears the button and makes no helper.
 */
#include "widgets/ReadableIconButton.h"

#include "widgets/PicUtility.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace {

class IconKeeper : public QObject {
public:
    IconKeeper(QToolButton* button, const Picture& icon)
        : QObject(button), button_(button), icon_(PicUtility::ModernizePicture(icon))
    {
        setObjectName(QStringLiteral("readableIcon"));
        button->installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == button_ && event->type() == QEvent::PaletteChange)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    // Starts from the kept picture, not from the button's current icon, so repeated palette
    // changes do not recolour a recoloured result.
    void Apply()
    {
        const QColor ground
            = button_->palette().color(button_->autoRaise() ? QPalette::Window : QPalette::Button);
        button_->setIcon(QIcon(QPixmap::fromImage(PicUtility::ReadableIcon(icon_, ground).Composed())));
    }

    QToolButton* button_;
    Picture icon_;
};

} // namespace

namespace PicUtility {

void SetReadableIcon(QToolButton* button, const Picture& icon)
{
    if (!button)
        return;
    delete button->findChild<IconKeeper*>(QString(), Qt::FindDirectChildrenOnly);
    if (icon.isNull()) {
        button->setIcon(QIcon());
        return;
    }
    new IconKeeper(button, icon);
}

} // namespace PicUtility
