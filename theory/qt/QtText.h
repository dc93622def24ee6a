// The theory core speaks UTF-8 std::string; Qt code converts at the boundary with this.
#pragma once

#include <QString>

#include <string_view>

namespace hv {

inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace hv
