// The settings file's results as the user sees them: the settings library only returns them.
#pragma once

#include "settings/DbResult.h"

class QWidget;

namespace DB {

// Shows a failed result in a modal message box, a fatal one on stderr too; does nothing for an
// Ok result.
void ShowDatabaseMessage(const DbResult& result, QWidget* parent = nullptr);

} // namespace DB
