/*
 * Decides from the arguments alone whether the process launches or prints a text and ends.
 * ReadCommandLine only works out the answer; AnswerCommandLine decodes the raw arguments, calls it
 * and does the writing. The order of the checks is the order of precedence: a parse error wins
 * over stray files, those over help, and help over the version. LaunchArguments stands apart and
 * builds the argument array meant for the application object.
 */
#include "app/CommandLine.h"

#include "app/AppVersion.h"
#include "app/CommandLineTexts.h"
#include "sound/SoundEngine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>

namespace hv {
namespace {

// Qt's own options, which the application object reads: accepted and passed on untouched.
const char* const kQtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "qmljsdebugger",
};
// These take no value; listed among the value options, they would swallow the argument after them.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"};

struct OwnOption {
    QStringList names;
    QString description;
};

// An option's name as typed: "-h", "--help".
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The first pass joins each option's spellings and finds the widest, the second pads to that width
// plus two so that the descriptions line up. "-h, --help" has 10 characters and "-v, --version"
// 13, so both are padded to 15.
QString helpText(const QString& program, const std::vector<OwnOption>& options)
{
    QString text = CommandLineTexts::kUsage().arg(program) + u'\n' + CommandLineTexts::kDescription()
        + QStringLiteral("\n\n") + CommandLineTexts::kOptions() + u'\n';
    QStringList columns;
    qsizetype width = 0;
    for (const OwnOption& option : options) {
        QStringList spelled;
        for (const QString& name : option.names)
            spelled << dashed(name);
        columns << spelled.join(QStringLiteral(", "));
        width = qMax(width, columns.last().size());
    }
    for (std::size_t i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + columns[qsizetype(i)].leftJustified(width + 2) + options[i].description
            + u'\n';
    return text + u'\n' + CommandLineTexts::kQtOptions() + u'\n';
}

QString versionText()
{
    // qVersion() is the Qt loaded at run time, QT_VERSION_STR the one compiled against; both are
    // shown when they differ.
    QString qt = QString::fromLatin1(qVersion());
    if (qt != QLatin1String(QT_VERSION_STR))
        qt = CommandLineTexts::kBuiltWith().arg(qt, QLatin1String(QT_VERSION_STR));
    return CommandLineTexts::kVersions().arg(hv::AppVersion(), qt, SoundEngine::LibraryVersion());
}

} // namespace

std::optional<CommandLineAnswer> ReadCommandLine(const QStringList& arguments)
{
    // first() may not be called on an empty list, so a process started without its own name gets a
    // fixed one.
    const QString program
        = arguments.isEmpty() ? QStringLiteral("harmovia") : QFileInfo(arguments.first()).fileName();
    // The parser's options and the help text both come from this list; own[0] and own[1] below
    // rely on its order.
    const std::vector<OwnOption> own = {
        {{QStringLiteral("h"), QStringLiteral("help")}, CommandLineTexts::kHelpOption()},
        {{QStringLiteral("v"), QStringLiteral("version")}, CommandLineTexts::kVersionOption()},
    };
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform xcb): read every single-dash word as one option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(own[0].names);
    const QCommandLineOption version(own[1].names);
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kQtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse() returns its failure, where process() would print a message and end the process
    // itself.
    if (!parser.parse(arguments)) {
        // Empty when the failure is of another kind, such as an option without its value; the
        // parser's own message is used then.
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem = unknown.isEmpty()
            ? CommandLineTexts::kBadArguments().arg(program, parser.errorText())
            : CommandLineTexts::kUnknownOption().arg(program, dashed(unknown.first()));
        return CommandLineAnswer{2, {}, problem + u'\n' + helpText(program, own)};
    }
    if (!parser.positionalArguments().isEmpty())
        return CommandLineAnswer{
            2,
            {},
            CommandLineTexts::kNoFiles().arg(program, parser.positionalArguments().join(QStringLiteral(", ")))
                + u'\n' + CommandLineTexts::kTryHelp().arg(program) + u'\n'};
    if (parser.isSet(help))
        return CommandLineAnswer{0, helpText(program, own), {}};
    if (parser.isSet(version))
        return CommandLineAnswer{0, versionText(), {}};
    return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<CommandLineAnswer> answer = ReadCommandLine(arguments);
    if (!answer)
        return std::nullopt;
    std::fputs(answer->out.toLocal8Bit().constData(), stdout);
    std::fputs(answer->err.toLocal8Bit().constData(), stderr);
    // stdout may be buffered when it is not a terminal; flushed here, the text is out however the
    // process ends afterwards.
    std::fflush(stdout);
    return answer->status;
}

// The added -name goes before the user's arguments because Qt reads them in order and the last one
// counts: "app -style x" becomes "app -name harmovia -style x", and the count goes from 3 to 5.
// The application object keeps a reference to argc(), so this object must outlive it.
LaunchArguments::LaunchArguments(int argc, char** argv)
{
    // Static and writable: argv holds plain char pointers, which must stay valid after the
    // constructor returns.
    static char nameOption[] = "-name";
    static char instanceName[] = "harmovia";
    pointers_.push_back(argc > 0 ? argv[0] : instanceName);
    pointers_.push_back(nameOption);
    pointers_.push_back(instanceName);
    for (int i = 1; i < argc; ++i)
        pointers_.push_back(argv[i]);
    // Counted before the closing null pointer is added: argv[argc] must be null but is not an
    // argument.
    argc_ = int(pointers_.size());
    pointers_.push_back(nullptr);
}

} // namespace hv
