// Saved window positions (table WPos, row 1). A Top or Left of 0 means nothing is saved.
#pragma once

#include "settings/DB.h"

#include <QtGlobal>

struct WindowPositions {
    qint32 ZQTop = 0;
    qint32 ZQLetf = 0;
    qint32 PracticeTop = 0;
    qint32 PracticeLeft = 0;
    qint32 CircleTop = 0;
    qint32 CircleLeft = 0;

    bool operator==(const WindowPositions&) const = default;
};

enum class SavedWindow { Main, Practice, Circle };

namespace DB {

// Reads row 1 of WPos by column position; empty cells read as 0. On failure, positions is
// left at 0 and the result is Failed.
DbResult ReadWindowPositions(SettingsDatabase& db, WindowPositions& positions);
// Stores one window's Top and Left and commits.
DbResult WriteWindowPosition(SettingsDatabase& db, SavedWindow window, qint32 top, qint32 left);

} // namespace DB
