/*
 * Builds a fixed table of key signatures once, in the constructor, and leaves its colouring to
 * paint time. A delegate asks the table for the colour of the row it is about to draw, so the
 * alternate-row setting can change later without touching an item. Fill sets up columns and
 * headings first, then the font, then the rows.
 */
#include "theory/qt/TonalityHelper.h"

#include "platform/GeneralUtilities.h"
#include "platform/ReadableColours.h"
#include "platform/Strings.h"
#include "theory/KeySignatures.h"
#include "theory/qt/QtText.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Fills every cell, those without an item included, with its row's colour.
class RowBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit RowBackgroundDelegate(TonalityHelper* table) : QStyledItemDelegate(table), table_(table) { }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the index, so it comes first; run later, it could
        // overwrite the row's colours.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor row = table_->RowBackground(index.row());
        option->backgroundBrush = row;
        hv::SetItemTextReadable(option->palette, row);
    }

private:
    TonalityHelper* table_;
};

QTableWidgetItem* Cell(const std::string& text)
{
    auto* item = new QTableWidgetItem(hv::ToQString(text));
    // Leaving out Qt::ItemIsEditable keeps the cell read-only by itself, besides the table's own
    // edit triggers.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TonalityHelper::TonalityHelper(QWidget* parent) : QTableWidget(parent)
{
    // The view does not take ownership of a delegate; the table is its QObject parent and deletes
    // it, so its pointer back to the table stays valid.
    setItemDelegate(new RowBackgroundDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    // Tab and Shift+Tab leave the table for the window's other controls; the arrows move in it.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    Fill();
}

void TonalityHelper::Fill()
{
    setFixedHeight(kHeight);
    setColumnCount(hv::kKeySignatureColumns);

    auto* header = horizontalHeader();
    header->show();
    // Lets the stretched columns shrink below the style's usual minimum, which matters because the
    // horizontal scroll bar is off and columns pushed past the edge would have none to reach them.
    header->setMinimumSectionSize(1);
    for (int column = 0; column < hv::kKeySignatureColumns; ++column) {
        const bool keyColumn = column < 2;
        // Columns 0 and 1 keep 65 pixels each; the others share what width remains.
        header->setSectionResizeMode(column, keyColumn ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (keyColumn)
            setColumnWidth(column, kKeyColumnWidth);
    }
    // A reference table: a heading click neither sorts nor selects.
    setSortingEnabled(false);
    header->setSectionsClickable(false);

    QStringList headings{Strings::kTonality(), Strings::kRelative(), Strings::kNb()};
    // Blank headings are set on purpose: a column without one would show its number.
    while (headings.size() < hv::kKeySignatureColumns)
        headings << QStringLiteral(" ");
    setHorizontalHeaderLabels(headings);

    QFont textFont = font();
    textFont.setPixelSize(kTextSize);
    setFont(textFont);
    // Rows as tall as their text, like a list, rather than the style's roomier table rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    const auto rows = hv::KeySignatureRows();
    setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const auto& data = rows[static_cast<std::size_t>(row)];
        // A separator row gets an item in column 0 only; the delegate still colours the rest of
        // the row.
        const int filled = data.separator ? 1 : hv::kKeySignatureColumns;
        for (int column = 0; column < filled; ++column)
            setItem(row, column, Cell(data.cells[static_cast<std::size_t>(column)]));
    }
}

void TonalityHelper::SetAlternateRows(bool withAlternate, const QColor& alternateColor)
{
    withAlternate_ = withAlternate;
    alternateColor_ = alternateColor;
    // No item holds a colour, so a repaint is all it takes to show the new setting.
    viewport()->update();
}

QColor TonalityHelper::RowBackground(int row) const
{
    return hv::AlternateRowColor(row, withAlternate_, alternateColor_, palette().color(QPalette::Base));
}
