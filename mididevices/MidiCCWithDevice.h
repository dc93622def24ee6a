// The MIDI device bar of a main window: a 500 x 30 strip with the menu button (reset, source
// list), the echo sound button, the source popup, the id of the connected source and the
// status text. It keeps no state of its own beyond what it shows; MIDI input is the module's,
// whose signals it follows.
#pragma once

#include "platform/GeneralUtilities.h"

#include <QComboBox>

#include <functional>

class Midi_Framework;
class MidiNoteSink;
class GradientButton;
class LabelCanvas;
class QFrame;
class QLabel;
namespace hv {
struct MidiMessage;
}

// A popup that reports a change only when the selected row differs from the one it reported
// last; deleting its rows in code counts as a change to no row.
class DevicePopup : public QComboBox {
    Q_OBJECT
public:
    explicit DevicePopup(QWidget* parent = nullptr);

    int LastIndex = -1;

    // Replaces the rows, then selects row (none when -1), reporting that selection.
    void Reload(const QStringList& rows, int row);
    void SetListIndex(int row);

signals:
    void Change(int row);

private:
    void Report(int row);
};

class MidiCCWithDevice : public ContainerControl {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 30;

    // Opens at once: binds MIDI input to this bar and to keyboard, fills the popup.
    MidiCCWithDevice(Midi_Framework& midi, MidiNoteSink* keyboard, std::function<int()> instrument,
                     QWidget* parent = nullptr);
    ~MidiCCWithDevice() override;

    // Places a new device bar at the bottom right of window, locked to that corner.
    static MidiCCWithDevice* ShowIn(Midi_Framework& midi, QWidget* window, MidiNoteSink* keyboard,
                                    std::function<int()> instrument);

    // Reloads the popup (this bar becomes the one MIDI input fills) and the status.
    void ReloadSourceList();

    QFrame* Rectangle1() const { return rectangle_; }
    QLabel* MidiLabelId() const { return idLabel_; }
    DevicePopup* PMDevice() const { return popup_; }
    GradientButton* MidiSound() const { return soundButton_; }
    GradientButton* MenuButton() const { return menuButton_; }
    LabelCanvas* MidiLabelStatus() const { return statusLabel_; }

    MidiNoteSink* Keyboard() const { return keyboard_; }
    const std::function<int()>& Instrument() const { return instrument_; }

    // The connected source went away: no id is shown any more.
    void ShowNoSource();
    // The source waited for is connected now, at row.
    void ShowConnected(int row);

    // Keeps the bar's present distances to its window's right and bottom edges on resize.
    void LockToBottomRight();

    void PMDevice_Change(int row);
    void MidiSound_Action();
    void MenuButton_MenuChange(int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void Event_Open();
    void Event_Activate();
    void UpdateMidiLabelStatus();
    void ShowReceived(const hv::MidiMessage& message);
    void ReloadSources(const QStringList& names, int row);
    void ShowEchoState();
    static QString PortErrorText(int code);

    Midi_Framework& midi_;
    MidiNoteSink* keyboard_;
    std::function<int()> instrument_;
    QFrame* rectangle_ = nullptr;
    QLabel* idLabel_ = nullptr;
    DevicePopup* popup_ = nullptr;
    GradientButton* soundButton_ = nullptr;
    GradientButton* menuButton_ = nullptr;
    LabelCanvas* statusLabel_ = nullptr;
    // Result of this bar's last connection attempt, so that a refresh never covers a failure
    // with "Device Ready".
    int connectError_ = 0;
    bool locked_ = false;
    int rightGap_ = 0;
    int bottomGap_ = 0;
};
