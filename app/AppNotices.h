// What the application tells every open window at once, whoever asked for it: the windows
// connect to it when they are made, the commands that cause it emit it.
#pragma once

#include <QObject>

namespace hv {

class AppNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // OK in the preferences dialog wrote new settings: open windows take their new look.
    void PreferencesApplied();
    // The preferences dialog is about to open: the practice window stops its metronome and player.
    void StopSoundsRequested();
};

} // namespace hv
