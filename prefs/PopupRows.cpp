/*
 * Translates between combo indexes and rows by walking the popup and skipping separators, so the
 * results follow its current contents. Selection and filling build on that translation. Rows must
 * be added before one is selected, because a row not yet there maps to -1 and clears the choice.
 */
#include "prefs/PopupRows.h"

#include "platform/GeneralUtilities.h"

#include <QComboBox>

namespace hv {

bool IsSeparatorIndex(const QComboBox* menu, int comboIndex)
{
    // QComboBox::insertSeparator marks its rows with this description.
    return menu->itemData(comboIndex, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// With "System", a separator and two fonts, row 1 is combo index 2 and row 3 gives -1.
int ComboIndexOfRow(const QComboBox* menu, int row)
{
    if (row < 0)
        return -1;
    int seen = 0;
    for (int i = 0; i < menu->count(); ++i) {
        if (IsSeparatorIndex(menu, i))
            continue;
        if (seen == row)
            return i;
        ++seen;
    }
    return -1;
}

int RowOfComboIndex(const QComboBox* menu, int comboIndex)
{
    if (comboIndex < 0 || comboIndex >= menu->count() || IsSeparatorIndex(menu, comboIndex))
        return -1;
    int row = 0;
    for (int i = 0; i < comboIndex; ++i)
        row += IsSeparatorIndex(menu, i) ? 0 : 1;
    return row;
}

int SelectedRow(const QComboBox* menu)
{
    return RowOfComboIndex(menu, menu->currentIndex());
}

void SelectRow(QComboBox* menu, int row)
{
    menu->setCurrentIndex(ComboIndexOfRow(menu, row));
}

void AppendFirstKeyRows(QComboBox* menu, const FirstMidiNoteManager::Menu& rows)
{
    for (int i = 0; i < rows.rows.size(); ++i) {
        // Tested before the row is added, so the separator lands above it; a value matching no row
        // adds none.
        if (i == rows.separatorBefore)
            menu->insertSeparator(menu->count());
        menu->addItem(rows.rows[i]);
    }
    // An empty QComboBox selects the first item it receives, so having no stored row must be set
    // explicitly.
    if (rows.selected >= 0)
        SelectRow(menu, rows.selected);
    else
        menu->setCurrentIndex(-1);
}

void FillFontRows(QComboBox* menu, const QStringList& families)
{
    // The row's text is what the setting stores, so it is the same in every language.
    menu->addItem(QStringLiteral("System"));
    menu->insertSeparator(menu->count());
    menu->addItems(families);
}

void SelectTextOr(QComboBox* menu, const QString& value, int fallbackRow)
{
    int index = FindValueInPopMenu(menu, value);
    if (index < 0 || IsSeparatorIndex(menu, index))
        index = ComboIndexOfRow(menu, fallbackRow);
    // A popup holding only "System" has no row 1, so row 0 is taken; an empty popup ends with -1.
    if (index < 0)
        index = ComboIndexOfRow(menu, 0);
    menu->setCurrentIndex(index);
}

} // namespace hv
