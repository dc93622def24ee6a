// The error report: a plain-text account of a failure that no handler caught (system, where
// it was caught, the exception's type, the stack), shown in the error window and put on the
// clipboard so that the user can paste it into a message to support.
#pragma once

#include "app/ErrWin.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace mErr {

// The report: "System : " system, CR, CR, "Error in module: " location, CR, "Type: " type,
// CR, then the stack text unchanged.
QString ReportText(const QString& system, const QString& location, const QString& typeName,
                   const QString& stack);

// "Linux " followed by the distribution's name and the kernel version and a line end; "Linux "
// alone when the os-release text names nothing and no kernel version is known.
QString SystemText(const QString& osRelease, const QString& kernelVersion);

// The system text of this machine, from /etc/os-release (or /usr/lib/os-release) and QSysInfo.
QString GetSystem();

struct LiveObject {
    quintptr id = 0;
    QString className;
    int refs = 0; // objects it owns
};

// The objects of the application's object tree (the application's own, then every window's),
// in tree order.
QList<LiveObject> LiveObjects();

// Heap bytes in use.
quint64 MemoryInUse();

// Builds the report and shows it in the single error window (made when none is open, reused
// otherwise without bringing it to the front); the same text goes to the clipboard.
ErrWin* Display(QPointer<ErrWin>& window, const QString& location, const QString& typeName,
                const QString& stack);

} // namespace mErr
