/*
 * Builds request addresses by joining root and path as text, then checks the result as a parsed
 * URL. Resolve first refuses a path that is not plain, then an address that IsAllowedUrl rejects
 * or that differs from the root in scheme, host or port.
 */
#include "update/UpdateSite.h"

#include <QStringList>

#include <algorithm>

namespace UpdateSite {

bool IsAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http")
        && (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
            || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

bool IsPlainPath(const QString& path)
{
    if (path.contains(u'?') || path.contains(u'#') || path.contains(u'\\'))
        return false;
    // %25 is refused as well, since %252e decoded twice is a dot.
    for (const char* escape : {"%2f", "%5c", "%2e", "%25"}) {
        if (path.contains(QLatin1String(escape), Qt::CaseInsensitive))
            return false;
    }
    const QStringList segments = path.split(u'/');
    return std::none_of(segments.begin(), segments.end(), [](const QString& segment) {
        return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
    });
}

std::optional<QUrl> Resolve(const QUrl& root, const QString& path)
{
    if (!IsPlainPath(path))
        return std::nullopt;
    // Joined as plain text, so the root must end with a slash for path to name something below it.
    // Strict parsing makes a malformed address invalid, which IsAllowedUrl then refuses.
    const QUrl url(root.toString() + path, QUrl::StrictMode);
    if (!IsAllowedUrl(url) || url.scheme() != root.scheme() || url.host() != root.host()
        || url.port() != root.port())
        return std::nullopt;
    return url;
}

} // namespace UpdateSite
