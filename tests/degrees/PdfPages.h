// What a PDF file holds: the number of pages its page tree declares, and the words of each page
// with their boxes as poppler's pdftotext finds them.
#pragma once

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <optional>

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

struct PdfWord {
    QString text;
    QRectF box; // in points from the page's top-left corner
};
using PdfPageWords = QList<PdfWord>;

// pdftotext writes a word's text with the HTML escapes of &, < , > and ".
inline QString Unescaped(QString text)
{
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

inline QString PdfToText()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The words of every page in order; nothing when pdftotext is missing or fails.
inline std::optional<QList<PdfPageWords>> PdfWords(const QString& path)
{
    if (PdfToText().isEmpty())
        return std::nullopt;
    QProcess run;
    run.start(PdfToText(),
              {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
               QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return std::nullopt;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression kPage(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                       "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<PdfPageWords> pages;
    for (auto it = kPage.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.append(PdfPageWords());
            continue;
        }
        if (pages.isEmpty())
            return std::nullopt;
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({Unescaped(m.captured(5)), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// The first pair of words on the page whose boxes overlap, as "a / b"; empty when none does.
inline QString OverlappingWords(const PdfPageWords& words)
{
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j)
            if (words[i].box.intersects(words[j].box))
                return words[i].text + QStringLiteral(" / ") + words[j].text;
    return {};
}

} // namespace hvtest
