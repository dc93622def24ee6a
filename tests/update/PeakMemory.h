// The growth of the process's peak resident memory (VmHWM) during a test. The peak is reset at
// the start where the kernel allows it (/proc/self/clear_refs); where it does not, growth is
// counted from the peak so far, which can only make the figure smaller, never larger.
#pragma once

#include <QtGlobal>

class PeakMemory {
public:
    PeakMemory();
    qint64 GrowthMb() const;

private:
    static qint64 PeakKb();
    qint64 startKb_ = 0;
};
