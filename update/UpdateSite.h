// Where update requests may go, and how much each may bring back. Every address comes from
// the build's site root; only https leaves the machine, plain http is for a loopback server.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace UpdateSite {

// Limits of one check and one download; tests shorten the times.
struct Limits {
    int checkTimeoutMs = 15000; // a check request, from its start to its end
    qint64 versionFileBytes = 4 * 1024;
    qint64 notesBytes = 1024 * 1024;
    int downloadStallMs = 30000; // a download, between two arrivals of data
    int downloadTotalMs = 60 * 60 * 1000; // a download, from its start to its end
    qint64 downloadBytes = 512LL * 1024 * 1024;
};

// https with a host, or http to 127.0.0.1, ::1 or localhost; no user name or password.
bool IsAllowedUrl(const QUrl& url);

// A path below the root that names exactly what is asked for: "/"-separated segments, none
// empty, "." or "..", no query or fragment, no backslash, and no percent-escaped "/", "\",
// "." or "%" that a server could read as one.
bool IsPlainPath(const QString& path);

// root followed by path, when the path is plain and the whole stays an allowed address on
// the root's own server.
std::optional<QUrl> Resolve(const QUrl& root, const QString& path);

} // namespace UpdateSite
