/*
 * Builds the version text from the three build-time numbers, dropping a zero fix: 2, 1, 0 gives
 * "2.1", while 2, 1, 3 gives "2.1.3".
 */
#include "app/AppVersion.h"

#ifndef HV_VERSION_MAJOR
#error "HV_VERSION_MAJOR, HV_VERSION_MINOR and HV_VERSION_PATCH come from the build"
#endif

namespace hv {

QString VersionText(int major, int minor, int fix)
{
    QString text = QString::number(major) + u'.' + QString::number(minor);
    if (fix != 0)
        text += u'.' + QString::number(fix);
    return text;
}

QString AppVersion()
{
    return VersionText(HV_VERSION_MAJOR, HV_VERSION_MINOR, HV_VERSION_PATCH);
}

} // namespace hv
