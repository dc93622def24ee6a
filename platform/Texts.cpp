#include "platform/Texts.h"

#include <QMutex>
#include <QMutexLocker>

namespace hv {
namespace {

QMutex& tableMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString>& table()
{
    static QHash<QString, QString> translations;
    return translations;
}

} // namespace

QString Texts::get(const char* key, const char* englishDefault)
{
    QMutexLocker lock(&tableMutex());
    if (!table().isEmpty()) {
        const auto it = table().constFind(QString::fromLatin1(key));
        if (it != table().constEnd())
            return *it;
    }
    return QString::fromUtf8(englishDefault);
}

void Texts::setTranslations(QHash<QString, QString> translations)
{
    QMutexLocker lock(&tableMutex());
    table() = std::move(translations);
}

} // namespace hv
