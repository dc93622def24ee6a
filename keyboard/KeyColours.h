// Fixed colours of the drawn keyboard. The two tinge colours stand in for the desktop
// appearance's light and dark accents, fixed so that every desktop draws the same keyboard.
#pragma once

#include <QColor>

namespace hv {

inline const QColor kLightTinge{0xF7, 0xF7, 0xF7};
inline const QColor kDarkTinge{0x3C, 0x3C, 0x3C};
inline const QColor kBlackKeyBody{0x22, 0x22, 0x22};
inline const QColor kBlackKeyFace{0x44, 0x44, 0x44};
// Key numbers on black piano keys: light, so that they read on the dark key.
inline const QColor kBlackKeyNumber = kLightTinge;
// Note names at the foot of black piano keys, where the key's sheen is mid grey: black reads
// there (about 8:1), the key's own face colour does not (3:1).
inline const QColor kBlackKeyName{0x00, 0x00, 0x00};

// Black or white, whichever stands out more on a marker of this colour (by contrast of
// relative luminance), so that titles read on dark degree colours as well as on light ones.
QColor MarkerTextColour(const QColor& marker);

} // namespace hv
