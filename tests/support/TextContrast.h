// The texts of a window that do not stand out from what is drawn behind them: each control's
// text area is sampled from the window's picture, its commonest colour taken as the ground and
// the pixel farthest from it in luminance as the ink.
#pragma once

#include "platform/ReadableColours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <string>

namespace hv::test {

// The commonest colour of area of picture: what is drawn behind what stands out there.
inline QRgb CommonestColour(const QImage& picture, const QRect& area, QHash<QRgb, int>* countsOut = nullptr)
{
    const QRect inside = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    if (countsOut)
        *countsOut = counts;
    return ground;
}

// The contrast of the ink on its ground in area of picture (1 when the area holds one colour).
inline double InkContrast(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRgb ground = CommonestColour(picture, area, &counts);
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, hv::ContrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

// Every shown, enabled text of window's labels, buttons, group titles, choice menus, edit fields
// and list rows
// whose ink contrasts less than minimum with its ground, one "; " each (empty when all read).
// A window of which no text could be measured is said too, so that the check never passes idle.
inline std::string TextsBelowContrast(QWidget& window, double minimum = hv::kReadableContrast)
{
    const QImage picture = window.grab().toImage();
    QStringList low;
    int measured = 0;
    const auto check = [&](const QWidget* w, const QRect& local, const QString& text) {
        if (text.trimmed().isEmpty() || local.isEmpty())
            return;
        const QRect area(w->mapTo(&window, local.topLeft()), local.size());
        if (!area.intersects(picture.rect()))
            return; // folded away below the window
        const double contrast = InkContrast(picture, area);
        ++measured;
        if (contrast < minimum)
            low << QStringLiteral("%1 %2 \"%3\" %4:1")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
                       .arg(contrast, 0, 'f', 2);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled())
            continue;
        if (const auto* label = qobject_cast<QLabel*>(w)) {
            check(label, label->contentsRect(), label->text());
        } else if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The text's room beside a check or radio indicator, inside a push button's bevel;
            // a tool button's whole face but its frame.
            QStyleOptionButton option;
            option.initFrom(button);
            QRect room = button->rect().adjusted(3, 3, -3, -3);
            if (qobject_cast<const QCheckBox*>(button))
                room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
            else if (qobject_cast<const QRadioButton*>(button))
                room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
            else if (qobject_cast<const QPushButton*>(button))
                room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            check(button, room, button->text());
        } else if (const auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            check(
                group,
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group),
                group->title());
        } else if (const auto* menu = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(menu);
            check(menu,
                  menu->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                menu),
                  menu->currentText());
        } else if (const auto* edit = qobject_cast<QLineEdit*>(w)) {
            check(edit, edit->rect().adjusted(3, 3, -3, -3), edit->text());
        } else if (const auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            const QRect shown = area->viewport()->geometry();
            check(area, shown, area->toPlainText());
        } else if (const auto* list = qobject_cast<QAbstractItemView*>(w)) {
            const QAbstractItemModel* model = list->model();
            if (!model)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QRect cell = list->visualRect(index).intersected(list->viewport()->rect());
                    const QRect inViewport(list->viewport()->mapTo(w, cell.topLeft()), cell.size());
                    check(list, inViewport, index.data().toString());
                }
            }
        }
    }
    if (measured == 0)
        low << QStringLiteral("no text of %1 could be measured").arg(window.objectName());
    return low.join(QStringLiteral("; ")).toStdString();
}

// A part of a window that a control draws itself (an icon, a text it paints): the control and
// the area to measure, in the control's own coordinates.
struct DrawnPart {
    const QWidget* control;
    QRect area;
};

// The drawn parts of window, on shown and enabled controls, whose ink stands out less than
// minimum from its commonest colour there, one "; " each.
inline std::string DrawnBelowContrast(QWidget& window, const QList<DrawnPart>& parts, double minimum)
{
    const QImage picture = window.grab().toImage();
    QStringList low;
    for (const DrawnPart& part : parts) {
        if (!part.control->isVisibleTo(&window) || !part.control->isEnabled())
            continue;
        const QRect area(part.control->mapTo(&window, part.area.topLeft()), part.area.size());
        const double contrast = InkContrast(picture, area);
        if (contrast < minimum)
            low << QStringLiteral("%1 %2:1").arg(part.control->objectName()).arg(contrast, 0, 'f', 2);
    }
    return low.join(QStringLiteral("; ")).toStdString();
}

// The icons among window's shown, enabled children (drawn controls, each whole; tool buttons,
// the icon in their middle) that stand out less than an icon must, one "; " each.
inline std::string IconsBelowContrast(QWidget& window, const QList<QWidget*>& icons,
                                      double minimum = hv::kGraphicContrast)
{
    QList<DrawnPart> parts;
    for (const QWidget* icon : icons) {
        QRect area = icon->rect();
        if (const auto* button = qobject_cast<const QToolButton*>(icon))
            area = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, button->iconSize(), area);
        parts << DrawnPart{icon, area};
    }
    return DrawnBelowContrast(window, parts, minimum);
}

} // namespace hv::test
