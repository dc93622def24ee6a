// The command line. It is answered before anything of the launch happens (the hand-over to a
// running instance, the settings file, sound, MIDI, a window), so that --help and --version
// work anywhere, without a display, and leave no trace.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace hv {

// What ends the process instead of a launch: the texts for stdout and stderr, and the status.
struct CommandLineAnswer {
    int status = 0;
    QString out;
    QString err;
};

// What the arguments (the executable's path first) ask for: nothing (launch) or an answer.
// --help and --version answer with status 0; an unknown option, a missing value or a file
// answers with the usage on stderr and status 2. Qt's own options pass through to the launch.
std::optional<CommandLineAnswer> ReadCommandLine(const QStringList& arguments);

// Reads the process's arguments and writes the answer, if any; returns its status, or nothing
// when the launch goes on.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The arguments for the application object: the process's own with the instance name of the
// windows' WM_CLASS set to "harmovia" whatever the executable's file name (the class part is
// the application's name, "Harmovia"); a -name given by the user still wins.
class LaunchArguments {
public:
    LaunchArguments(int argc, char** argv);
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    int argc_ = 0;
    std::vector<char*> pointers_;
};

} // namespace hv
