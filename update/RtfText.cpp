/*
 * Walks the bytes once with a cursor that only moves forward: braces go to Open and Close, a
 * backslash to Control, other bytes except line ends to Char. Control settles escapes and symbols
 * itself and leaves letters to Word, which splits off the number and lets Apply act on both. A
 * stack of groups holds what a closing brace must restore. Output grows only through Char and
 * Text, and both honour the skip state, so no other handler has to check it.
 */
#include "update/RtfText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace RtfText {

namespace {

// Windows-1252, the code page of \'hh escapes and of 8-bit bytes, where it differs from Latin-1.
constexpr std::array<char16_t, 32> kCp1252High
    = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Only 0x80 to 0x9F goes through the table: \'96 is 150, so index 22, which holds 0x2013. Other
// bytes equal their Latin-1 code.
QChar FromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kCp1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A match hides the rest of the group and the groups inside it, up to its closing brace. Names
// must match whole and in case.
bool IsSkippedDestination(const QByteArray& word)
{
    static const QSet<QByteArray> skipped = {"fonttbl",      "colortbl",  "stylesheet", "info",
                                             "pict",         "fldinst",   "header",     "footer",
                                             "headerl",      "headerr",   "footerl",    "footerr",
                                             "footnote",     "object",    "themedata",  "colorschememapping",
                                             "latentstyles", "datastore", "listtable",  "listoverridetable",
                                             "rsidtbl",      "generator", "xmlnstbl",   "filetbl",
                                             "revtbl",       "pgdsctbl",  "bkmkstart",  "bkmkend",
                                             "nonshppict",   "shppict"};
    return skipped.contains(word);
}

// Control words that stand for one character.
const QHash<QByteArray, char16_t> kSymbols = {
    {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
    {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
};

struct Group {
    bool skip = false;
    int unicodeFallback = 1; // characters after \uN that stand in for it (\ucN)
};

class Reader {
public:
    explicit Reader(const QByteArray& rtf) : in_(rtf) { groups_.push_back({}); }

    QString Run()
    {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{')
                Open();
            else if (c == '}')
                Close();
            else if (c == '\\')
                Control();
            else if (c != '\r' && c != '\n')
                Char(FromCp1252(static_cast<unsigned char>(c)));
        }
        return out_.trimmed();
    }

private:
    Group& Current() { return groups_.back(); }
    bool Skipping() const { return tooDeep_ > 0 || groups_.back().skip; }

    void Open()
    {
        pendingFallback_ = 0;
        // Beyond the limit only the depth is counted, so a nesting bomb costs neither memory
        // nor text; the matching braces still close it.
        if (tooDeep_ > 0 || int(groups_.size()) > kMaxDepth) {
            // groups_ also counts the level outside all braces, so the 65th nested group is the
            // first one dropped.
            ++tooDeep_;
            return;
        }
        groups_.push_back(Current());
    }

    void Close()
    {
        pendingFallback_ = 0;
        // Braces beyond the limit close first, before the stack is touched. The stack itself never
        // becomes empty, which Current relies on.
        if (tooDeep_ > 0) {
            --tooDeep_;
            return;
        }
        // An unbalanced closing brace at the outermost level is ignored.
        if (groups_.size() > 1)
            groups_.pop_back();
    }

    void Char(QChar ch)
    {
        // Fallback characters are counted even in a skipped group. A \'hh escape arrives here too
        // and counts as one character.
        if (pendingFallback_ > 0) {
            --pendingFallback_;
            return;
        }
        if (!Skipping())
            out_ += ch;
    }

    // For output that control words and symbols produce: it ends a pending fallback instead of
    // being swallowed by it.
    void Text(const QString& text)
    {
        pendingFallback_ = 0;
        if (!Skipping())
            out_ += text;
    }

    void Control()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            Word();
            return;
        }
        ++pos_;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Char(QChar(char16_t(c)));
            break;
        case '\'': {
            const int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
            const int low = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
            if (high < 0 || low < 0)
                break;
            pos_ += 2;
            Char(FromCp1252(static_cast<unsigned char>(high * 16 + low)));
            break;
        }
        case '*':
            // An ignorable destination: its group holds nothing to show.
            Current().skip = true;
            break;
        case '~':
            Text(QString(QChar(0x00A0)));
            break;
        case '_':
            Text(QStringLiteral("-"));
            break;
        case '\r':
        case '\n':
            Text(QStringLiteral("\n"));
            break;
        default:
            break; // \- (optional hyphen), \: and other symbols show nothing
        }
    }

    void Word()
    {
        QByteArray word;
        // 32 letters are more than the longest name Apply knows, so a word that is cut matches
        // none of them.
        while (pos_ < in_.size() && word.size() < 32 && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            word += in_[pos_++];
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_; // an overlong word is cut, not read as text
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        long long value = 0;
        int digits = 0;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            // Ten digits fit in a long long with room to spare; further ones are passed over, so a
            // huge number cannot overflow.
            if (digits < 10)
                value = value * 10 + (in_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (negative)
            value = -value;
        // One space after a control word is its delimiter, not text: "\b bold" shows "bold", and a
        // second space would be shown.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        Apply(word, digits > 0, value);
    }

    void Apply(const QByteArray& word, bool hasValue, long long value)
    {
        if (IsSkippedDestination(word)) {
            Current().skip = true;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            Text(QStringLiteral("\n"));
        } else if (word == "tab") {
            Text(QStringLiteral("\t"));
        } else if (word == "uc" && hasValue) {
            Current().unicodeFallback = int(std::clamp(value, 0LL, 8LL));
        } else if (word == "u" && hasValue) {
            // Values above 32767 are written negative.
            const long long code = value < 0 ? value + 65536 : value;
            // -3913 becomes 61623; a value still outside 16 bits gives the replacement character.
            const QChar ch
                = code >= 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar(QChar::ReplacementCharacter);
            pendingFallback_ = 0;
            Char(ch);
            pendingFallback_ = Current().unicodeFallback;
        } else if (const auto symbol = kSymbols.find(word); symbol != kSymbols.cend()) {
            Text(QString(QChar(*symbol)));
        } else {
            pendingFallback_ = 0; // formatting words show nothing
        }
    }

    // A reference, so the bytes must outlive the Reader; ToPlainText runs it while its argument
    // still exists.
    const QByteArray& in_;
    qsizetype pos_ = 0;
    std::vector<Group> groups_;
    int tooDeep_ = 0;
    int pendingFallback_ = 0;
    QString out_;
};

} // namespace

QString ToPlainText(const QByteArray& rtf)
{
    if (!rtf.startsWith("{\\rtf"))
        return QString::fromUtf8(rtf).trimmed();
    return Reader(rtf).Run();
}

} // namespace RtfText
