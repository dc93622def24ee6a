// The settings file's key comes from the build setting HV_SETTINGS_KEY_BASE64 (CMake cache
// variable of the same name) and is defined for this file only.
#include "settings/DB.h"

#ifndef HV_SETTINGS_KEY_BASE64
#error "HV_SETTINGS_KEY_BASE64 must be set by the build"
#endif

namespace {
constexpr char kKeyBase64[] = HV_SETTINGS_KEY_BASE64;
static_assert(sizeof(kKeyBase64) == 25, "the settings key is 24 characters of Base64 (16 bytes)");
} // namespace

namespace DB {

QByteArray GetBDDOpen()
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(kKeyBase64, 24),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

} // namespace DB
