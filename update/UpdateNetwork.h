// The network access of the update check and its downloads: every request of the update site
// goes through one of these. It keeps no cookies: nothing a server sets is stored, so nothing
// is sent back, within a check or between checks.
#pragma once

#include <QNetworkAccessManager>

class UpdateNetwork : public QNetworkAccessManager {
public:
    explicit UpdateNetwork(QObject* parent = nullptr);
};
