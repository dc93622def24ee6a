// The command line: what each argument list answers (or launches), and that the answers say
// what they must on the stream they must.
#include "app/CommandLine.h"

#include "app/App.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, AnswersHelpVersionAndWrongArgumentsAndLaunchesOtherwise)
{
    struct Case {
        QStringList arguments;
        int status; // -1: the launch goes on
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{}, -1, "", ""},
        {{"-platform", "xcb", "-style=fusion", "--name", "x", "-reverse"}, -1, "", ""},
        {{"--help"}, 0, "--version", ""},
        {{"-h"}, 0, "Usage: harmovia [options]", ""},
        {{"--version"}, 0, "FluidSynth ", ""},
        {{"-v", "-platform", "offscreen"}, 0, "\nQt ", ""},
        {{"--help", "--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"-x"}, 2, "", "unknown option '-x'"},
        {{"-platform"}, 2, "", "-platform"},
        {{"song.mid"}, 2, "", "not opened: song.mid"},
        {{"--version", "--", "-notanoption"}, 2, "", "not opened: -notanoption"},
    };
    for (const Case& c : cases) {
        const QString label = c.arguments.join(u' ');
        const auto answer
            = hv::ReadCommandLine(QStringList{QStringLiteral("/usr/bin/harmovia")} + c.arguments);
        if (c.status < 0) {
            EXPECT_FALSE(answer.has_value()) << label.toStdString();
            continue;
        }
        ASSERT_TRUE(answer.has_value()) << label.toStdString();
        EXPECT_EQ(answer->status, c.status) << label.toStdString();
        EXPECT_EQ(answer->out.isEmpty(), *c.out == '\0') << label.toStdString();
        EXPECT_EQ(answer->err.isEmpty(), *c.err == '\0') << label.toStdString();
        EXPECT_TRUE(answer->out.contains(QString::fromUtf8(c.out)))
            << label.toStdString() << ": " << answer->out.toStdString();
        EXPECT_TRUE(answer->err.contains(QString::fromUtf8(c.err)))
            << label.toStdString() << ": " << answer->err.toStdString();
    }
}

TEST(CommandLine, AnUnknownOptionShowsTheUsage)
{
    const auto answer = hv::ReadCommandLine({QStringLiteral("harmovia"), QStringLiteral("--bogus")});
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->err.contains(QStringLiteral("Usage: harmovia [options]")));
    EXPECT_TRUE(answer->err.contains(QStringLiteral("--help")));
}

TEST(CommandLine, VersionNamesTheProgramQtAndFluidSynthVersions)
{
    const auto answer = hv::ReadCommandLine({QStringLiteral("harmovia"), QStringLiteral("--version")});
    ASSERT_TRUE(answer.has_value());
    const QStringList lines = answer->out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Harmovia ") + App::GetAppVersion());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("^FluidSynth \\d+\\.\\d+\\.\\d+$"))))
        << lines[2].toStdString();
}

TEST(CommandLine, TheApplicationObjectGetsTheInstanceNameFirstAndTheUsersArgumentsAfter)
{
    char program[] = "/opt/x/harmovia_offline";
    char nameOption[] = "-name";
    char mine[] = "mine";
    char* argv[] = {program, nameOption, mine, nullptr};
    hv::LaunchArguments launch(3, argv);
    ASSERT_EQ(launch.argc(), 5);
    const QStringList seen
        = {launch.argv()[0], launch.argv()[1], launch.argv()[2], launch.argv()[3], launch.argv()[4]};
    EXPECT_EQ(seen, (QStringList{"/opt/x/harmovia_offline", "-name", "harmovia", "-name", "mine"}));
    EXPECT_EQ(launch.argv()[5], nullptr);
}

} // namespace
