// The one text of the utilities module, used in a MIDI status message.
#pragma once

#include "platform/Texts.h"

namespace UT {

// Its key keeps the trailing blank that the translation tables were made with.
inline QString kTheErrorCode()
{
    return ::hv::Texts::get("UT.kTheErrorCode ", "Error code: ");
}

} // namespace UT
