// Fixed colours of the drawn keyboard. The two tinge colours stand in for the desktop
// appearance's light and dark accents, fixed so that every desktop draws the same keyboard.
#pragma once

#include <QColor>

namespace hv {

inline const QColor kLightTinge{0xF7, 0xF7, 0xF7};
inline const QColor kDarkTinge{0x3C, 0x3C, 0x3C};
inline const QColor kBlackKeyBody{0x22, 0x22, 0x22};
inline const QColor kBlackKeyFace{0x44, 0x44, 0x44};
inline const QColor kMarkerText{0x00, 0x00, 0x00};

// Label sizes never shrink below this, however narrow the keys.
inline constexpr int kSmallestLabelSize = 4;

} // namespace hv
