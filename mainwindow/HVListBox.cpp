#include "mainwindow/HVListBox.h"

#include "platform/GeneralUtilities.h"
#include "platform/ReadableColours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints each row's background in the interface's row colour, then lets the style draw the
// selection and the text over it, the text in a colour that reads on that row.
class AlternateRowDelegate : public QStyledItemDelegate {
public:
    AlternateRowDelegate(const bool& withAlternate, const QColor& colour, QObject* parent)
        : QStyledItemDelegate(parent), withAlternate_(withAlternate), colour_(colour)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows between the alternate ones are the list's own ground, dark on a dark palette.
        const QColor base = option.palette.color(QPalette::Base);
        hv::ListBoxAlternateRow(*painter, option.rect, index.row(), index.column(), withAlternate_, colour_,
                                base);
        QStyleOptionViewItem readable(option);
        hv::SetItemTextReadable(readable.palette,
                                hv::AlternateRowColor(index.row(), withAlternate_, colour_, base));
        QStyledItemDelegate::paint(painter, readable, index);
    }

    // The lists were laid out for a fixed row height: twelve keys fill the key list exactly.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), HVListBox::kRowHeight};
    }

private:
    const bool& withAlternate_;
    const QColor& colour_;
};

} // namespace

HVListBox::HVListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new AlternateRowDelegate(withAlternate_, alternateColour_, this));
    connect(this, &QListWidget::currentRowChanged, this, &HVListBox::Change);
}

void HVListBox::SetAlternateRows(bool withAlternate, const QColor& alternateColour)
{
    withAlternate_ = withAlternate;
    alternateColour_ = alternateColour;
    viewport()->update();
}

QItemSelectionModel::SelectionFlags HVListBox::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    // A Ctrl-click on the selected row would clear the selection; keep it selected instead.
    QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        flags = QItemSelectionModel::ClearAndSelect;
    return flags;
}

void HVListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->text() == QLatin1String(" ")) {
        // Space starts and stops the arpeggio: a held one would flicker it at the repeat rate.
        if (!event->isAutoRepeat())
            emit SpacePressed();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
