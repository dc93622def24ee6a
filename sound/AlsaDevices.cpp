#include "sound/AlsaDevices.h"

#include <QDir>
#include <QFileInfo>

namespace hv {

bool AlsaPlaybackPresent()
{
    const QStringList playback
        = QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*p")}, QDir::System);
    return !playback.isEmpty();
}

bool AlsaSequencerPresent()
{
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

} // namespace hv
