// Small builders for the preferences dialog's controls, each placed at a fixed rectangle of
// its parent, as the dialog's layout gives them.
#pragma once

#include <QRect>
#include <QString>

class ColorCanvas;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace hv::prefs {

QGroupBox* Group(QWidget* parent, const QString& title, const QRect& place);
QLabel* Label(QWidget* parent, const QString& text, const QRect& place);
QCheckBox* Check(QWidget* parent, const QString& text, const QRect& place);
QRadioButton* Radio(QWidget* parent, const QString& text, const QRect& place);
QComboBox* Popup(QWidget* parent, const QRect& place);
ColorCanvas* Well(QWidget* parent, const QRect& place);
// A page's push button, auto-default: while it has the focus, Return presses it, not OK.
QPushButton* Button(QWidget* parent, const QString& text, const QRect& place);
// Makes two radio buttons a pair of which at most one is on.
void Exclusive(QWidget* owner, QRadioButton* a, QRadioButton* b);

// The dialog's text size, in pixels like the rest of the layout's figures (as points they
// grow by a third at 96 dpi and overflow their boxes).
constexpr int kTextPixels = 11;

} // namespace hv::prefs
