// The window that lists the MIDI sources with their index, as they were when it opened.
#pragma once

#include <QWidget>

class Midi_Framework;
class QPushButton;
class QTreeWidget;

class wMidiDevice : public QWidget {
    Q_OBJECT
public:
    explicit wMidiDevice(const Midi_Framework& midi, QWidget* parent = nullptr);

    QTreeWidget* LBDevice() const { return list_; }
    QPushButton* BevelButton1() const { return button_; }

private:
    void Event_Open(const Midi_Framework& midi);

    QTreeWidget* list_ = nullptr;
    QPushButton* button_ = nullptr;
};
