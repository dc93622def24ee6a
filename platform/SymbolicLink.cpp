#include "platform/SymbolicLink.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace hv {

LinkResult WriteSymbolicLink(const QString& target, const QString& linkPath)
{
    const QFileInfo existing(linkPath);
    // exists() follows links, so a dangling link is caught by isSymLink().
    if (existing.exists() || existing.isSymLink())
        return {EEXIST, qt_error_string(EEXIST)};
    QFile file(QFileInfo(target).absoluteFilePath());
    errno = 0;
    if (file.link(linkPath))
        return {};
    const int error = errno;
    if (error != 0)
        return {error, qt_error_string(error)};
    // Refused by Qt before the system was asked: its own error code and text.
    return {int(file.error()), file.errorString()};
}

} // namespace hv
