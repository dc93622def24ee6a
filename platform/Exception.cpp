#include "platform/Exception.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace hv {
namespace {

constexpr int kMaxFrames = 64;

QString Demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    if (status == 0 && readable)
        return QString::fromUtf8(readable.get());
    return QString::fromUtf8(name);
}

} // namespace

QString DemangledFrame(const char* entry)
{
    if (!entry)
        return {};
    const char* open = std::strchr(entry, '(');
    if (!open)
        return {};
    const char* end = open + 1;
    while (*end && *end != '+' && *end != ')')
        ++end;
    if (end == open + 1)
        return {};
    const std::string symbol(open + 1, end);
    return Demangle(symbol.c_str());
}

QStringList CaptureStack(int skip)
{
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(addresses, count), std::free);
    QStringList frames;
    if (!symbols)
        return frames;
    for (int i = 0; i < count; ++i) {
        const QString frame = DemangledFrame(symbols.get()[i]);
        if (!frame.isEmpty())
            frames << frame;
    }
    // Whatever the build inlines or wraps, the capture itself is not part of the caller's stack.
    qsizetype own = -1;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames[i].startsWith(QLatin1String("hv::CaptureStack(")))
            own = i;
        else if (own >= 0)
            break;
    }
    frames.remove(0, own + 1);
    frames.remove(0, qMin<qsizetype>(skip, frames.size()));
    return frames;
}

Exception::Exception(const std::string& what) : std::runtime_error(what), frames_(CaptureStack())
{
    while (!frames_.isEmpty() && frames_.first().startsWith(QLatin1String("hv::Exception::Exception(")))
        frames_.removeFirst();
}

QString TypeName(const std::type_info& type)
{
    return Demangle(type.name());
}

} // namespace hv
