// A soundfont of one preset, one instrument and one looped mono sample, for tests of loading.
// Silent, the sample data is a hole in the file, so a large font costs no disk; audible, every
// frame differs from its neighbours (a tone whose pitch keeps changing), so that any frame read
// wrong changes what a note through it sounds like.
#pragma once

#include <QString>

namespace hv::test {

enum class SampleFill { Silent, Audible };

// Writes the font to path; the path, or empty when it cannot be written (or frames is not
// 16 to kMaxTestSoundFontFrames).
inline constexpr quint32 kMaxTestSoundFontFrames = 0x7fff8000u;
QString WriteTestSoundFont(const QString& path, quint32 frames, SampleFill fill = SampleFill::Silent);

} // namespace hv::test
