// The number of pages a PDF file declares in its page tree, -1 when unreadable.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace hvtest {

inline int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace hvtest
