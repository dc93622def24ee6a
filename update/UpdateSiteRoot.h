// The update site root, a build setting (HV_UPDATE_URL, checked when the build is configured).
// Only the executable's entry point reads it, and hands it to the update check.
#pragma once

#include <QString>
#include <QUrl>

#ifndef HV_UPDATE_URL
#error "HV_UPDATE_URL comes from the build (update/CMakeLists.txt)"
#endif

inline QUrl UpdateSiteRoot()
{
    return QUrl(QStringLiteral(HV_UPDATE_URL));
}
