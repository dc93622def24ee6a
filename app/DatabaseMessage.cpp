#include "app/DatabaseMessage.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace DB {

void ShowDatabaseMessage(const DbResult& result, QWidget* parent)
{
    if (result.ok())
        return;
    const QString title = QGuiApplication::applicationDisplayName();
    if (result.fatal())
        QMessageBox::critical(parent, title, result.message());
    else
        QMessageBox::warning(parent, title, result.message());
}

} // namespace DB
