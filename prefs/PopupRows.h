// Row numbers of the preferences popups. Qt gives a separator a combo index of its own, while
// the settings count rows without separators (the mallet first-key popup's row 5 is the first
// row after its separator; the font lists' row 1 is the first font after "System"). Every
// mapping between the two goes through here.
#pragma once

#include "settings/FirstMidiNoteManager.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace hv {

bool IsSeparatorIndex(const QComboBox* menu, int comboIndex);

// The combo index of row (separators not counted); -1 when the popup has no such row.
int ComboIndexOfRow(const QComboBox* menu, int row);
// The row of a combo index; -1 for a separator or an index outside the popup.
int RowOfComboIndex(const QComboBox* menu, int comboIndex);

// The chosen row, -1 when none; selecting row -1 leaves the popup without a choice.
int SelectedRow(const QComboBox* menu);
void SelectRow(QComboBox* menu, int row);

// Appends the rows of a first-key menu (with its separator) and selects its stored row.
void AppendFirstKeyRows(QComboBox* menu, const FirstMidiNoteManager::Menu& rows);

// "System", a separator, then every family given.
void FillFontRows(QComboBox* menu, const QStringList& families);

// Selects the first row whose text equals value, letter case ignored; else fallbackRow,
// else the first row.
void SelectTextOr(QComboBox* menu, const QString& value, int fallbackRow);

} // namespace hv
