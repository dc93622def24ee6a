/*
 * Reads the version file's text, decides whether its version is newer, and derives file names from
 * what the server sent. Parse admits only digits and dots as the version, which IsNewer needs to
 * compare the parts as numbers and NotesFileName to give a plain name.
 */
#include "update/VersionFile.h"

#include <QRegularExpression>
#include <QStringList>

namespace VersionFile {

namespace {

// A decimal part without its leading zeros, so that parts of any length compare exactly.
QString Significant(const QString& part)
{
    qsizetype i = 0;
    while (i < part.size() && part[i] == u'0')
        ++i;
    return part.mid(i);
}

// Compares two digit strings by value: <0, 0 or >0.
int CompareParts(const QString& a, const QString& b)
{
    const QString x = Significant(a);
    const QString y = Significant(b);
    // Without leading zeros the longer number is the greater: 10 beats 9, which a plain text
    // comparison would get wrong.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

std::optional<Offer> Parse(const QString& text)
{
    QString line = text;
    line.remove(u'\r');
    line.remove(u'\n');
    const QStringList fields = line.trimmed().split(u'%');
    if (fields.size() != 3)
        return std::nullopt;
    static const QRegularExpression dottedDigits(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!dottedDigits.match(fields[0]).hasMatch())
        return std::nullopt;
    return Offer{fields[0], fields[1], fields[2]};
}

bool IsNewer(const QString& appVersion, const QString& serverVersion)
{
    const QStringList app = appVersion.split(u'.');
    const QStringList server = serverVersion.split(u'.');
    // A missing part counts as an empty string, as does 0 after Significant, so 1.2 and 1.2.0 are
    // equal.
    for (qsizetype i = 0; i < std::max(app.size(), server.size()); ++i) {
        const int c
            = CompareParts(i < app.size() ? app[i] : QString(), i < server.size() ? server[i] : QString());
        if (c != 0)
            return c < 0;
    }
    return false;
}

QString NotesFileName(const QString& version)
{
    // 2.1.0 gives HVversion210.rtf.
    return QStringLiteral("HVversion") + QString(version).remove(u'.') + QStringLiteral(".rtf");
}

std::optional<QString> SaveName(const QString& downloadPath)
{
    const QString name = downloadPath.section(u'/', -1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._+-]{1,128}$"));
    // The check for a leading dot refuses "." and "..", which the pattern admits.
    if (!plain.match(name).hasMatch() || name.startsWith(u'.'))
        return std::nullopt;
    return name;
}

} // namespace VersionFile
