// What a program drawing pictures for review does before it draws: the offscreen platform
// unless another is asked for, no JACK server started, a home of its own (never the user's
// settings file) and the output folder (the first argument, else a default) made.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace hv::test {

class ReviewRun {
public:
    ReviewRun(int argc, char* argv[], const QString& defaultFolder)
    {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        setenv("HOME", home_.path().toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/.local/share")).toLocal8Bit().constData(),
               1);
        setenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultFolder;
        QDir().mkpath(folder);
        out_ = QDir(folder);
    }

    const QDir& Out() const { return out_; }
    // The application's own command line: its name alone.
    int& Argc() { return argc_; }
    char** Argv() { return argv_; }

private:
    QTemporaryDir home_;
    QDir out_;
    int argc_ = 1;
    char name_[9] = "harmovia";
    char* argv_[2] = {name_, nullptr};
};

} // namespace hv::test
