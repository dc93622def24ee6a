#include "settings/WindowPositions.h"

#include "settings/CellValues.h"

#include <sqlcipher/sqlite3.h>

namespace DB {

DbResult ReadWindowPositions(SettingsDatabase& db, WindowPositions& positions)
{
    positions = {};
    hv::sql::Row row;
    if (const DbResult read = ReadRow(db, "select * from WPos where Id =1", row); !read.ok())
        return read;
    const auto at = [&row](std::size_t position) {
        return position - 1 < row.size() ? hv::CellToInt(row[position - 1]).value_or(0) : 0;
    };
    positions = {at(2), at(3), at(4), at(5), at(6), at(7)};
    return DbResult::Ok();
}

DbResult WriteWindowPosition(SettingsDatabase& db, SavedWindow window, qint32 top, qint32 left)
{
    const char* sql = nullptr;
    switch (window) {
    case SavedWindow::Main:
        sql = "UPDATE WPos SET ZQTop = ?1, ZQLetf = ?2 WHERE Id = 1";
        break;
    case SavedWindow::Practice:
        sql = "UPDATE WPos SET PracticeTop = ?1, PracticeLeft = ?2 WHERE Id = 1";
        break;
    case SavedWindow::Circle:
        sql = "UPDATE WPos SET CircleTop = ?1, CircleLeft = ?2 WHERE Id = 1";
        break;
    }
    hv::sql::Statement update(db, sql);
    update.bind(1, qint64{top});
    update.bind(2, qint64{left});
    if (update.step() != SQLITE_DONE)
        return DbResult::Failed(db.errorMessage());
    return DbResult::Ok();
}

} // namespace DB
