#include "mididevices/MidiCCWithDevice.h"

#include "mididevices/wMidiDevice.h"
#include "platform/UT.h"
#include "sound/MidiStrings.h"
#include "sound/Midi_Framework.h"
#include "widgets/GradientButton.h"
#include "widgets/LabelCanvas.h"
#include "widgets/ProjectPictures.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// The white-to-grey look both buttons of the bar share; they differ in corner, border,
// text size and icon place.
void StyleButton(GradientButton* button, int corner, unsigned border, int textSize, int iconAlign)
{
    button->StartColor = 0xFFFFFF;
    button->EndColor = 0xE6E6E6;
    button->Corner = corner;
    button->HasBorder = true;
    button->BorderColor = border;
    button->SelectMask = 0xCCCCCC;
    button->SelectForeColor = 0xB3B3B3;
    button->TextSize = textSize;
    button->IconAlign = iconAlign;
    button->EnsureOpen();
}

} // namespace

DevicePopup::DevicePopup(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &DevicePopup::Report);
}

void DevicePopup::Reload(const QStringList& rows, int row)
{
    {
        const QSignalBlocker quiet(this);
        clear();
        addItems(rows);
        setCurrentIndex(-1);
    }
    // The rows are gone: that is a change to no row, so selecting any row now is reported,
    // and a port made anew by a reset gets its source connected.
    LastIndex = -1;
    SetListIndex(row);
}

void DevicePopup::SetListIndex(int row)
{
    if (row < -1 || row >= count())
        return;
    setCurrentIndex(row);
}

void DevicePopup::Report(int row)
{
    if (row == LastIndex)
        return;
    emit Change(row);
    LastIndex = row;
}

MidiCCWithDevice::MidiCCWithDevice(Midi_Framework& midi, MidiNoteSink* keyboard,
                                   std::function<int()> instrument, QWidget* parent)
    : ContainerControl(parent), midi_(midi), keyboard_(keyboard), instrument_(std::move(instrument))
{
    setFixedSize(kWidth, kHeight);
    CreateControls();
    // Connected in the order the bars are made, which is the order they hear a broadcast in.
    connect(&midi_, &Midi_Framework::sourcesReloaded, this, &MidiCCWithDevice::ReloadSourceList);
    connect(&midi_, &Midi_Framework::sourceRowSelected, this, [this](int row) { popup_->SetListIndex(row); });
    connect(&midi_, &Midi_Framework::messageReceived, this, &MidiCCWithDevice::ShowReceived);
    connect(&midi_, &Midi_Framework::sourceListReady, this, &MidiCCWithDevice::ReloadSources);
    connect(&midi_, &Midi_Framework::sourceForgotten, this, &MidiCCWithDevice::ShowNoSource);
    connect(&midi_, &Midi_Framework::sourceConnected, this, &MidiCCWithDevice::ShowConnected);
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
    // The bar keeps its distance to its parent's bottom-right corner, which is not the
    // window's when the window has a menu bar.
    if (QWidget* p = parentWidget(); p && p != window())
        p->installEventFilter(this);
    Event_Open();
}

MidiCCWithDevice::~MidiCCWithDevice()
{
    disconnect(&midi_, nullptr, this, nullptr);
    midi_.UnregisterBar(this);
}

MidiCCWithDevice* MidiCCWithDevice::ShowIn(Midi_Framework& midi, QWidget* window, MidiNoteSink* keyboard,
                                           std::function<int()> instrument)
{
    if (!window)
        return nullptr;
    auto* bar = new MidiCCWithDevice(midi, keyboard, std::move(instrument), window);
    bar->move(window->width() - bar->width() - 20, window->height() - bar->height() - 1);
    bar->LockToBottomRight();
    bar->show();
    midi.SyncEchoInstrument();
    return bar;
}

void MidiCCWithDevice::ShowReceived(const hv::MidiMessage& message)
{
    if (midi_.BoundBar() != this)
        return;
    // A note shows its bytes as received; any other message empties the status.
    statusLabel_->SetText(
        message.note
            ? QStringLiteral("%1 , %2 , %3").arg(message.status).arg(message.data1).arg(message.data2)
            : QString());
}

void MidiCCWithDevice::ReloadSources(const QStringList& names, int row)
{
    if (midi_.PopupBar() == this)
        popup_->Reload(names, row);
}

void MidiCCWithDevice::CreateControls()
{
    QFont small = font();
    small.setPixelSize(10);

    rectangle_ = new QFrame(this);
    rectangle_->setGeometry(0, 0, kWidth, kHeight);
    rectangle_->setStyleSheet(QStringLiteral("QFrame { background: #FFFFFF; border: 1px solid #AFAFAF; }"));

    idLabel_ = new QLabel(QStringLiteral("Id"), rectangle_);
    idLabel_->setGeometry(324, 5, 30, 20);
    idLabel_->setFont(small);
    idLabel_->setTextFormat(Qt::PlainText);
    idLabel_->setStyleSheet(
        QStringLiteral("QLabel { border: none; background: transparent; color: #000000; }"));

    popup_ = new DevicePopup(rectangle_);
    popup_->setGeometry(162, 5, 150, 20);
    popup_->setFont(small);
    connect(popup_, &DevicePopup::Change, this, &MidiCCWithDevice::PMDevice_Change);

    soundButton_ = new GradientButton(rectangle_);
    soundButton_->Icon = ProjectPictures::volume_low();
    soundButton_->setGeometry(134, 5, 20, 20);
    soundButton_->Caption.clear();
    soundButton_->HasMenu.clear();
    StyleButton(soundButton_, 8, 0x808080, 0, 1);
    connect(soundButton_, &GradientButton::Action, this, &MidiCCWithDevice::MidiSound_Action);

    menuButton_ = new GradientButton(rectangle_);
    // Items are the lines of the menu text; a translation may add the source list item.
    menuButton_->Caption = MidiStrings::MD_Midi_Device_Name();
    menuButton_->HasMenu = MidiStrings::MD_Reset();
    menuButton_->setGeometry(6, 5, 120, 20);
    StyleButton(menuButton_, 0, 0xAFAFAF, 10, 3);
    connect(menuButton_, &GradientButton::MenuChange, this,
            [this] { MenuButton_MenuChange(menuButton_->MenuSelected); });

    statusLabel_ = new LabelCanvas(rectangle_);
    statusLabel_->SetBackdrop(ProjectPictures::WhiteBK());
    statusLabel_->setGeometry(364, 5, 130, 20);

    // Tab reaches the bar's controls as they are read, and Space or Return presses a button.
    menuButton_->setObjectName(QStringLiteral("midiDeviceMenu"));
    soundButton_->setObjectName(QStringLiteral("midiEcho"));
    popup_->setObjectName(QStringLiteral("midiSource"));
    menuButton_->PressableFromKeyboard();
    soundButton_->PressableFromKeyboard();
    setTabOrder(menuButton_, soundButton_);
    setTabOrder(soundButton_, popup_);
}

void MidiCCWithDevice::Event_Open()
{
    midi_.MD_SetUpEnvironment(this, keyboard_, instrument_);
    statusLabel_->SetText(QString());
    idLabel_->setText(QString());
    if (midi_.MD_LastError != 0) {
        statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(midi_.MD_LastError));
    } else {
        midi_.MD_LoadDeviceInPopmenu();
        UpdateMidiLabelStatus();
    }
    ShowEchoState();
    statusLabel_->move(364, 4);
}

void MidiCCWithDevice::Event_Activate()
{
    midi_.MD_SetUpEnvironment(this, keyboard_, instrument_);
    if (midi_.MD_LastError != 0)
        statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(midi_.MD_LastError));
}

bool MidiCCWithDevice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate)
        Event_Activate();
    if (watched == parentWidget() && event->type() == QEvent::Resize && locked_)
        move(parentWidget()->width() - width() - rightGap_, parentWidget()->height() - height() - bottomGap_);
    return ContainerControl::eventFilter(watched, event);
}

void MidiCCWithDevice::LockToBottomRight()
{
    if (!parentWidget())
        return;
    rightGap_ = parentWidget()->width() - x() - width();
    bottomGap_ = parentWidget()->height() - y() - height();
    locked_ = true;
}

QString MidiCCWithDevice::PortErrorText(int code)
{
    // A source that is there but not ready is waited for: no error.
    if (code == MidiBackend::kSourceNotReady)
        return Midi_Framework::MD_GetErrCodeString(code);
    return QStringLiteral("MacMidiPort ") + UT::kTheErrorCode() + QStringLiteral(" ") + QString::number(code);
}

void MidiCCWithDevice::PMDevice_Change(int row)
{
    // Only a row of the source list can be connected; "no row" changes nothing.
    if (row < 0 || row >= midi_.MidiInputDeviceName.size())
        return;
    int err = 0;
    const int current = midi_.CurrentInputDevice;
    // Choosing the source already connected keeps its connection, and the notes held on it.
    if (!midi_.IsConnectedTo(row)) {
        if (current != -1 && current < midi_.MidiInputDeviceName.size())
            err = midi_.DisconnectSource(current);
        if (err == 0)
            err = midi_.ConnectSource(row);
    }
    connectError_ = err;
    if (err == 0) {
        idLabel_->setText(QString::number(row));
        statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(0));
    } else {
        idLabel_->setText(QString());
        statusLabel_->SetText(PortErrorText(err));
    }
    if (row != midi_.CurrentInputDevice) {
        midi_.CurrentInputDevice = row;
        midi_.SelectSourceRow(row);
    }
}

void MidiCCWithDevice::ShowNoSource()
{
    idLabel_->setText(QString());
    // The source waited for went before it could be connected.
    if (connectError_ == MidiBackend::kSourceNotReady && midi_.WaitingSource().isEmpty()) {
        connectError_ = 0;
        UpdateMidiLabelStatus();
    }
}

void MidiCCWithDevice::ShowConnected(int row)
{
    connectError_ = 0;
    idLabel_->setText(QString::number(row));
    statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(0));
}

void MidiCCWithDevice::MidiSound_Action()
{
    midi_.SetNoteOn(!midi_.NoteOn());
    ShowEchoState();
}

void MidiCCWithDevice::ShowEchoState()
{
    // Picture and help text name what the next click does.
    if (midi_.NoteOn()) {
        soundButton_->Icon = ProjectPictures::volume_low();
        soundButton_->setToolTip(MidiStrings::MD_SoundOff());
    } else {
        soundButton_->Icon = ProjectPictures::volume_high();
        soundButton_->setToolTip(MidiStrings::MD_SoundOn());
    }
    soundButton_->UpdatePics();
    soundButton_->Invalidate(true);
}

void MidiCCWithDevice::MenuButton_MenuChange(int item)
{
    if (item == 0) {
        midi_.MD_Reset();
        if (midi_.MD_LastError != 0)
            statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(midi_.MD_LastError));
    } else if (item == 1) {
        auto* list = new wMidiDevice(midi_, window());
        list->show();
    }
}

void MidiCCWithDevice::ReloadSourceList()
{
    midi_.BindPopup(this);
    midi_.MD_LoadDeviceInPopmenu();
    UpdateMidiLabelStatus();
}

void MidiCCWithDevice::UpdateMidiLabelStatus()
{
    if (popup_->currentText().isEmpty())
        statusLabel_->SetText(MidiStrings::MD_NoDevice());
    else if (connectError_ != 0)
        statusLabel_->SetText(PortErrorText(connectError_));
    else
        statusLabel_->SetText(Midi_Framework::MD_GetErrCodeString(midi_.MD_LastError));
}
