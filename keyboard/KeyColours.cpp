/*
 * Leaves the choice of a marker's text colour to ReadableTextOn.
 */
#include "keyboard/KeyColours.h"

#include "platform/ReadableColours.h"

namespace hv {

QColor MarkerTextColour(const QColor& marker)
{
    return ReadableTextOn(marker);
}

} // namespace hv
