// Turns the frames of an exception's stack into readable declaration lines for the error
// report, such as "Function App.Event_UnhandledException( RuntimeException ) as boolean".
// Frames come in two forms: coded signatures "Name%result%arguments" (see ParseParams for
// the type codes), and declarations that hv::Exception has already demangled. Every function
// here is total: a malformed frame gives a line or nothing, never a failure.
#pragma once

#include <QString>
#include <QStringList>

namespace StackCleaner {

// The readable lines of a whole stack, in order; dropped frames leave no line.
QStringList CleanStack(const QStringList& frames);

// The line of one coded frame, or the empty text when the frame is a start-up frame or
// carries no signature (fewer than two "%").
QString CleanMangledFunction(const QString& frame);

// The readable type names of a run of type codes ("A2i4" gives "int32(,)").
QStringList ParseParams(const QString& codes);

} // namespace StackCleaner
