#include "update/UpdateSite.h"

namespace UpdateSite {

bool IsAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
            host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

std::optional<QUrl> Resolve(const QUrl& root, const QString& path)
{
    const QUrl url(root.toString() + path, QUrl::StrictMode);
    if (!IsAllowedUrl(url) || url.scheme() != root.scheme() || url.host() != root.host() || url.port() != root.port())
        return std::nullopt;
    return url;
}

} // namespace UpdateSite
