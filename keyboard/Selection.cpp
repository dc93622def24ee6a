/*
 * Converts degree lists to and from comma-separated text, and keeps a selection together with the
 * marker plan made from it, both replaced before listeners are told.
 */
#include "keyboard/Selection.h"

#include "keyboard/KeyTexts.h"
#include "theory/Numbers.h"

namespace hv {

QList<int> DegreesFromText(const QString& text)
{
    QList<int> degrees;
    // Splitting an empty text would still yield one empty piece, and so a false degree 0.
    if (text.trimmed().isEmpty())
        return degrees;
    for (const QString& piece : text.split(QLatin1Char(',')))
        degrees.append(Int(Val(piece)));
    return degrees;
}

QString DegreesText(const QList<int>& degrees)
{
    QStringList pieces;
    for (int d : degrees)
        pieces.append(QString::number(d));
    return pieces.join(QLatin1Char(','));
}

SelectionModel::SelectionModel(QObject* parent) : QObject(parent), plan_(PlanMarkers(current_)) { }

void SelectionModel::Set(const Selection& next)
{
    // An equal selection ends here, so a listener that sets the same values again starts no loop.
    if (next == current_)
        return;
    current_ = next;
    plan_ = PlanMarkers(current_);
    emit Changed(current_, plan_);
}

} // namespace hv
