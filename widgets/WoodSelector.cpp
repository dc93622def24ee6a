#include "widgets/WoodSelector.h"

#include "widgets/Graphics.h"
#include "widgets/WoodLoader.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kPictureRole = Qt::UserRole + 1;

// Draws the swatch of its texture and no background of its own.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 1)
            return;
        // The desktop's own mark of the chosen row shows as a frame round its swatch.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QVariant tag = index.data(kPictureRole);
        if (!tag.isValid())
            return;
        const int row = index.row();
        const QList<Picture>& pictures = WoodLoader::PBlobPict();
        if (row < 0 || row >= pictures.size() || pictures[row].isNull())
            return;
        const QRect r = WoodSelector::SwatchRect(option.rect);
        painter->save();
        Graphics g(*painter, option.rect.width(), option.rect.height());
        g.DrawPicture(pictures[row], r.x(), r.y(), r.width(), r.height(), 0, 0, 108, 108);
        painter->restore();
    }
};

} // namespace

WoodSelector::WoodSelector(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new SwatchDelegate(this));
}

QRect WoodSelector::SwatchRect(const QRect& cell)
{
    return QRect(cell.x() + 2, cell.y() + 2, cell.width() - 4, cell.height() - 2);
}

void WoodSelector::SetListIndex(int row)
{
    // The rows must exist before one can be chosen, even when the holder is not shown yet.
    EnsureOpen();
    if (row < 0 || row >= rowCount())
        clearSelection();
    setCurrentCell(row, 1);
}

void WoodSelector::EnsureOpen()
{
    if (opened_)
        return;
    opened_ = true;
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnCount(2);
    QFont f = hv::FontNamed(QStringLiteral("SmallSystem"), 11);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Tab and Shift+Tab go on to the page's other controls; the arrows choose the row.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(40);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidth(0, 0);
    setColumnHidden(0, true);
    setRowCount(kRows);
    const QList<Picture>& pictures = WoodLoader::PBlobPict();
    for (int i = 0; i < kRows; ++i) {
        setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        auto* swatch = new QTableWidgetItem();
        swatch->setTextAlignment(Qt::AlignCenter);
        if (i < pictures.size() && !pictures[i].isNull())
            swatch->setData(kPictureRole, i);
        setItem(i, 1, swatch);
    }
    emit Open();
}

void WoodSelector::showEvent(QShowEvent* event)
{
    EnsureOpen();
    QTableWidget::showEvent(event);
}
