// Where the main, practice and circle-of-fifths windows open and how large, and their places
// kept in the settings file, told apart by the kind each registered. Any other window is left
// alone.
#pragma once

#include "app/WindowPlacement.h"
#include "settings/DB.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

struct Prefs;
class QWidget;
class WindowRegistry;

namespace hv {

// The settings file as the application writes it: nothing goes to a file that cannot take it
// (the launch said so), nor after a write of the quit failed (the quit says so, once).
struct SettingsWrites {
    bool readOnly = false;
    bool quitting = false;
    // The quit's first write that failed.
    QString quitFailure;
};

class WindowPlaces {
public:
    WindowPlaces(SettingsDatabase& db, const Prefs& prefs, const WindowRegistry& windows,
                 SettingsWrites& writes);

    // The stored place where it lies on a screen, else the kind's default place; the window
    // comes whole onto its screen once it is framed.
    void SetWindowPosition(QWidget* w);
    // Stores the window's place (its inside). The last main window's waits for the quit's writes.
    void WriteWindowPosition(QWidget* w);
    // The size of the settings, fitted to the screen.
    void SetWindowSize(QWidget* w);

    // The screens that placement tests against (the desktop's by default).
    void SetScreenLayout(std::unique_ptr<ScreenLayout> screens);
    QList<ScreenArea> ScreenAreas() const;

    // The place of the last main window, closed just before the quit.
    std::optional<QPoint> LastMainWindowPlace() const { return lastMainWindowPlace_; }

private:
    SettingsDatabase& db_;
    const Prefs& prefs_;
    const WindowRegistry& windows_;
    SettingsWrites& writes_;
    std::unique_ptr<ScreenLayout> screens_ = std::make_unique<DesktopScreens>();
    std::optional<QPoint> lastMainWindowPlace_;
};

} // namespace hv
