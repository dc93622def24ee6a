/*
 * Turns key indexes, semitone counts and degree lists into the short texts shown on keys and
 * markers. NoteTitle picks the kind of marker title by mode and falls back on the simpler
 * functions when the row gives no interval number. Nothing is kept between calls except constant
 * tables and compiled patterns.
 */
#include "keyboard/KeyTexts.h"

#include "theory/IntervalNames.h"
#include "theory/IntervalSpelling.h"
#include "theory/Numbers.h"

#include <QRegularExpression>

#include <array>

namespace hv {

// The pattern is anchored at the start and ignores what follows the number: " 7.5x" gives 7.5,
// while "b3" gives 0.
double Val(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

QString KeyNoteName(int n, bool flats)
{
    // Indexed by n mod 12: a key index of the piano layout, 1 being a C.
    static const std::array<const char*, 12> sharps
        = {"B", "C", "C\u266F", "D", "D\u266F", "E", "F", "F\u266F", "G", "G\u266F", "A", "A\u266F"};
    static const std::array<const char*, 12> flatNames
        = {"B", "C", "D\u266D", "D", "E\u266D", "E", "F", "G\u266D", "G", "A\u266D", "A", "B\u266D"};
    // B is the twelfth key and leaves remainder 0, which is why both tables start with it; key 13
    // leaves 1 and is a C again.
    const int r = n % 12;
    if (r < 0)
        return {};
    return QString::fromUtf8((flats ? flatNames : sharps)[static_cast<std::size_t>(r)]);
}

QString StackedName(const QString& name)
{
    static const QRegularExpression accidentals(
        QStringLiteral("^[A-G][\u266F\u266D\U0001D12A\U0001D12B#b]+$"));
    // A bare letter fails because at least one accidental must follow, and "C♯4" fails on its
    // digit.
    if (!accidentals.match(name).hasMatch())
        return name;
    return name.left(1) + QLatin1Char('\n') + name.mid(1);
}

QString IntervalTitle(int interval)
{
    if (interval < 0)
        return {};
    const std::string_view name = kIntervalNames[static_cast<std::size_t>(interval % 12)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString OrderTitle(int pitchClass, int tonalite, const QList<int>& degrees)
{
    // Degree 1 is the root, so the sums run from 1 to 12 and are compared with pitchClass + 1.
    // With tonalite 2 and degrees 1, 5, 8 they are 3, 7, 10, so pitch class 6 gives "2". A
    // remainder of 0 becomes 12 to match pitch class 11.
    for (int i = 0; i < degrees.size(); ++i) {
        // A true modulo, so that degrees below the root (after downward inversions) still
        // land on their pitch class.
        int r = Mod12(degrees[i] + tonalite);
        if (r == 0)
            r = 12;
        if (r == pitchClass + 1)
            return QString::number(i + 1);
    }
    return QStringLiteral("0");
}

QString NoteTitle(int mode, int value, int tonalite, const QList<int>& degrees,
                  const std::array<int, 12>& degreeNumbers, const std::function<QString(int)>& spelledName)
{
    switch (mode) {
    case 1: {
        // Calling an empty std::function throws, and only this mode needs the names.
        if (!spelledName)
            return {};
        const int semitones = Mod12(value - tonalite);
        const int number = degreeNumbers[static_cast<std::size_t>(semitones)];
        // The tonic keeps the key's own name.
        if (number == 0 || semitones == 0)
            return spelledName(semitones);
        const std::string spelled = SpellDegree(spelledName(0).toStdString(), semitones, number);
        // An empty result from SpellDegree means falling back on the window's name.
        return spelled.empty() ? spelledName(semitones) : QString::fromStdString(spelled);
    }
    case 2: {
        // A negative value gets number 0 and so goes to IntervalTitle, which returns an empty
        // text; value % 12 below is therefore never negative.
        const int number = value < 0 ? 0 : degreeNumbers[static_cast<std::size_t>(value % 12)];
        return number == 0 ? IntervalTitle(value)
                           : QString::fromStdString(IntervalMarker(value % 12, number));
    }
    case 3:
        return OrderTitle(value, tonalite, degrees);
    default:
        return {};
    }
}

} // namespace hv
