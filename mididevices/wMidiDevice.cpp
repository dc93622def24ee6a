#include "mididevices/wMidiDevice.h"

#include "platform/ReadableColours.h"
#include "sound/MidiStrings.h"
#include "sound/Midi_Framework.h"
#include "theory/Numbers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

wMidiDevice::wMidiDevice(const Midi_Framework& midi, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(MidiStrings::MD_Midi_Device_Names());
    setFixedSize(600, 312);
    setAutoFillBackground(true);
    // The fixed light blue with texts that read on it, whatever the desktop's palette.
    setPalette(hv::PaletteOnBackground(QColor(0xD3, 0xEB, 0xFC), palette()));

    list_ = new QTreeWidget(this);
    list_->setGeometry(14, 10, 572, 240);
    list_->setRootIsDecorated(false);
    list_->setColumnCount(5);
    list_->setHeaderLabels({MidiStrings::MD_Name(), MidiStrings::MD_Interface(), MidiStrings::MD_Input(),
                            MidiStrings::MD_Ouput(), QStringLiteral("Id")});
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->header()->setSectionResizeMode(QHeaderView::Fixed);
    list_->header()->setSectionsMovable(false);
    const int width = 572;
    const int percents[] = {40, 30, 10, 10, 11};
    for (int c = 0; c < 5; ++c)
        list_->setColumnWidth(c, hv::Int(width * percents[c] / 100.0));

    // Has no action of its own.
    button_ = new QPushButton(QStringLiteral("Sans_titre"), this);
    button_->setGeometry(16, 263, 60, 22);
    button_->setFocusPolicy(Qt::NoFocus);

    Event_Open(midi);
}

void wMidiDevice::Event_Open(const Midi_Framework& midi)
{
    list_->clear();
    const int count = int(std::min(midi.MidiInputDeviceID.size(), midi.MidiInputDeviceName.size()));
    for (int i = 0; i < count; ++i) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, midi.MidiInputDeviceName[i]);
        row->setText(1, QString::number(midi.MidiInputDeviceID[i]));
    }
}
