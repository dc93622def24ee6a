#include "app/StackCleaner.h"

#include <vector>

namespace StackCleaner {
namespace {

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The frames of the start-up chain, which say nothing about the failure.
bool IsStartUpFrame(const QString& frame)
{
    if (Same(frame, QStringLiteral("_NewAppInstance")) || Same(frame, QStringLiteral("_Main"))
        || Same(frame, QStringLiteral("% main")))
        return true;
    // The runtime's own module name precedes these two.
    const auto endsAfterModule = [&frame](const QString& tail) {
        return frame.size() > tail.size() + 1 && frame.endsWith(tail, Qt::CaseInsensitive)
            && frame.at(frame.size() - tail.size() - 1) == u'.';
    };
    return endsAfterModule(QStringLiteral("_RuntimeRegisterAppObject%%o<Application>"))
        || endsAfterModule(QStringLiteral("_RuntimeRun"));
}

// Start-up frames of a native stack: the C runtime's entry and our own main.
bool IsNativeStartUpFrame(const QString& frame)
{
    static const char* const names[] = {"main", "_start", "__libc_start_main", "__libc_start_call_main"};
    for (const char* name : names) {
        if (frame == QLatin1String(name))
            return true;
    }
    return false;
}

int DigitValue(QChar c)
{
    const int v = c.digitValue();
    return v < 0 ? 0 : v;
}

} // namespace

QStringList ParseParams(const QString& codes)
{
    struct ArrayMark {
        qsizetype index;
        int dimensions;
    };
    int state = 0;
    QString buffer;
    QStringList names;
    std::vector<ArrayMark> arrays;
    std::vector<qsizetype> byRefs;

    for (const QChar c : codes) {
        switch (state) {
        case 0:
            if (c == u'i')
                state = 2;
            else if (c == u'u')
                state = 3;
            else if (c == u'o')
                state = 1;
            else if (c == u'f')
                state = 4;
            else if (c == u'A')
                state = 5;
            else if (c == u'b')
                names << QStringLiteral("boolean");
            else if (c == u's')
                names << QStringLiteral("string");
            else if (c == u'c')
                names << QStringLiteral("color");
            else if (c == u'&')
                byRefs.push_back(names.size());
            break;
        case 1:
            if (c == u'>') {
                names << buffer;
                buffer.clear();
                state = 0;
            } else if (c != u'<') {
                buffer += c;
            }
            break;
        case 2:
        case 3:
            names << (state == 2 ? QStringLiteral("int") : QStringLiteral("uint"))
                    + QString::number(DigitValue(c) * 8);
            state = 0;
            break;
        case 4:
            if (c == u'4')
                names << QStringLiteral("single");
            else if (c == u'8')
                names << QStringLiteral("double");
            state = 0;
            break;
        case 5:
            arrays.push_back({names.size(), DigitValue(c)});
            state = 0;
            break;
        default:
            state = 0;
            break;
        }
    }

    // A mark after which no name came ("A1v") has nothing to change.
    for (const ArrayMark& mark : arrays) {
        if (mark.index < names.size())
            names[mark.index]
                += QStringLiteral("(") + QString(qMax(mark.dimensions - 1, 0), u',') + QStringLiteral(")");
    }
    for (const qsizetype index : byRefs) {
        if (index < names.size())
            names[index].prepend(QStringLiteral("byref "));
    }
    return names;
}

QString CleanMangledFunction(const QString& frame)
{
    if (IsStartUpFrame(frame))
        return {};
    const QStringList parts = frame.split(u'%');
    if (parts.size() < 3)
        return {};
    QString name = parts[0];

    // A result code that names no type ("v") counts as no result.
    QString resultType;
    if (!parts[1].isEmpty()) {
        const QStringList result = ParseParams(parts[1]);
        if (!result.isEmpty())
            resultType = result.last();
    }

    QStringList arguments = ParseParams(parts[2]);
    if (!name.contains(u'$')) {
        const QString owner = name.section(u'.', 0, 0);
        if (!arguments.isEmpty() && Same(arguments.first(), owner))
            arguments.removeFirst();
    } else {
        if (!arguments.isEmpty())
            arguments.first().prepend(QStringLiteral("extends "));
        name.remove(u'$');
    }
    if (name.contains(u'=')) {
        if (!arguments.isEmpty())
            arguments.last().prepend(QStringLiteral("assigns "));
        name.remove(u'=');
    }
    if (name.contains(u'*')) {
        if (!arguments.isEmpty())
            arguments.last().prepend(QStringLiteral("paramarray "));
        name.remove(u'*');
    }

    QString kind;
    if (name.contains(u'#')) {
        kind = QStringLiteral("Event");
        name.remove(u'#');
    } else {
        kind = resultType.isEmpty() ? QStringLiteral("Sub") : QStringLiteral("Function");
    }

    QString line = kind + u' ' + name;
    if (arguments.isEmpty())
        line += QStringLiteral("()");
    else
        line += QStringLiteral("( ") + arguments.join(QStringLiteral(", ")) + QStringLiteral(" )");
    if (!resultType.isEmpty())
        line += QStringLiteral(" as ") + resultType;
    return line;
}

QStringList CleanStack(const QStringList& frames)
{
    QStringList lines;
    for (const QString& frame : frames) {
        // A frame without "%" is a declaration that the throw site already made readable.
        const bool coded = frame.contains(u'%');
        QString line;
        if (coded)
            line = CleanMangledFunction(frame);
        else if (!IsStartUpFrame(frame.trimmed()) && !IsNativeStartUpFrame(frame.trimmed()))
            line = frame.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace StackCleaner
