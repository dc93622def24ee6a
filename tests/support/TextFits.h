// The controls of a window whose text does not fit the box they were given: a label, check box,
// radio button or push button cut short is the first thing a new user notices.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <string>

namespace hv::test {

// The shown controls under root (a page not in front is not laid out yet) whose text is wider
// (or, wrapped, taller) than the room they give it, one "; " each (empty when every text fits).
inline std::string ControlsWithCutText(const QWidget& root)
{
    QStringList cut;
    const auto report = [&cut](const QWidget* w, const QString& text, int need, int room) {
        cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(w->objectName(), text).arg(need).arg(room);
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->isVisibleTo(&root))
            continue;
        // A label of several lines must be tall enough for all of them at its width.
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width());
            if (need > label->height())
                report(label, label->text(), need, label->height());
            continue;
        }
        const int need = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width() - 2 * label->margin();
        if (need > room)
            report(label, label->text(), need, room);
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&root))
            continue;
        // Check boxes and radio buttons need their indicator beside the text; a push button
        // keeps the room inside its bevel.
        int room = button->width();
        const int need = button->fontMetrics().horizontalAdvance(button->text());
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
            room = button->width() - (button->sizeHint().width() - need);
        } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        }
        if (need > room)
            report(button, button->text(), need, room);
    }
    return cut.join(QStringLiteral("; ")).toStdString();
}

} // namespace hv::test
