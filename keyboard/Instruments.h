// The rows of the keyboard panel's instrument popup and their General MIDI programs.
#pragma once

#include <QStringList>

namespace hv {

// The 16 row names, in popup order.
QStringList InstrumentNames();
// The program (counted from 1) of a row name, -1 for a name not in the list.
int InstrumentProgram(const QString& name);
// The row of a program, -1 when no row plays it.
int InstrumentRow(int program);

} // namespace hv
