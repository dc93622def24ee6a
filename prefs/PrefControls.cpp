/*
 * Creates each control as a child of the given parent, which owns and deletes it, then places and
 * shows it through one shared helper. Rectangles are in the parent's coordinates and no layout
 * adjusts them later. Radio buttons come out independent, so each pair must also be passed to
 * Exclusive.
 */
#include "prefs/PrefControls.h"

#include "widgets/ColorCanvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace hv::prefs {

namespace {

// Qt keeps a child added to an already visible parent hidden until it is shown, hence the explicit
// show.
template <typename W>
W* Placed(W* w, const QRect& place)
{
    w->setGeometry(place);
    w->show();
    return w;
}

} // namespace

QGroupBox* Group(QWidget* parent, const QString& title, const QRect& place)
{
    return Placed(new QGroupBox(title, parent), place);
}

QLabel* Label(QWidget* parent, const QString& text, const QRect& place)
{
    auto* l = Placed(new QLabel(text, parent), place);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QCheckBox* Check(QWidget* parent, const QString& text, const QRect& place)
{
    return Placed(new QCheckBox(text, parent), place);
}

QRadioButton* Radio(QWidget* parent, const QString& text, const QRect& place)
{
    auto* r = Placed(new QRadioButton(text, parent), place);
    // Pairs are made exclusive by their own button groups: siblings here span several pairs.
    r->setAutoExclusive(false);
    return r;
}

QComboBox* Popup(QWidget* parent, const QRect& place)
{
    return Placed(new QComboBox(parent), place);
}

ColorCanvas* Well(QWidget* parent, const QRect& place)
{
    return Placed(new ColorCanvas(parent), place);
}

QPushButton* Button(QWidget* parent, const QString& text, const QRect& place)
{
    return Placed(new QPushButton(text, parent), place);
}

// QButtonGroup is exclusive by default and does not own its buttons. The pairing lasts as long as
// owner, and neither button is checked here.
void Exclusive(QWidget* owner, QRadioButton* a, QRadioButton* b)
{
    auto* group = new QButtonGroup(owner);
    group->addButton(a);
    group->addButton(b);
}

} // namespace hv::prefs
