#include "app/DatabaseMessage.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace DB {

void ShowDatabaseMessage(const DbResult& result, QWidget* parent)
{
    if (result.ok())
        return;
    const QString title = QGuiApplication::applicationDisplayName();
    if (result.fatal()) {
        // The process ends with a non-zero status after it: said where a terminal sees it too.
        std::fprintf(stderr, "%s\n", qUtf8Printable(result.message()));
        QMessageBox::critical(parent, title, result.message());
    } else {
        QMessageBox::warning(parent, title, result.message());
    }
}

} // namespace DB
