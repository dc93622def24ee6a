/*
 * Replaces the access manager's default cookie jar with one that stores nothing and hands out
 * nothing; the manager takes ownership of the jar.
 */
#include "update/UpdateNetwork.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace {

class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace

UpdateNetwork::UpdateNetwork(QObject* parent) : QNetworkAccessManager(parent)
{
    setCookieJar(new NoCookieJar(this));
}
