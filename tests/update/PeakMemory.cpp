#include "PeakMemory.h"

#include <QFile>

PeakMemory::PeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    startKb_ = PeakKb();
}

qint64 PeakMemory::GrowthMb() const
{
    return (PeakKb() - startKb_) / 1024;
}

qint64 PeakMemory::PeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in a quarantine of 256 MB before reusing them, which the
// memory figures would count as the program's own; a small one still catches late reuse.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
#endif
