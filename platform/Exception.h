// The exception type of the program. It records the call stack where it is thrown, so that
// the error report can show which routines were running, not only where it was caught.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <typeinfo>

namespace hv {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& what);

    // The routines that were running at the throw, innermost first, as demangled
    // declarations; frames without a symbol name are left out.
    const QStringList& Frames() const { return frames_; }

private:
    QStringList frames_;
};

// The call stack of the caller, innermost first, as demangled declarations, less the skip
// innermost frames.
QStringList CaptureStack(int skip = 0);

// The readable (demangled) name of a type, for example "hv::Exception".
QString TypeName(const std::type_info& type);

// One entry of backtrace_symbols ("file(symbol+0x1f) [0x…]") as a demangled declaration;
// the empty text when the entry holds no symbol name.
QString DemangledFrame(const char* entry);

} // namespace hv
