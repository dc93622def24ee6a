/*
 * Builds twelve columns of labels, note cells, check boxes and degree swatches, and keeps them in
 * step with the KeyBoard that the host supplies. Redraw computes the texts from the keyboard's
 * state and stores them in hidden labels, from which the note cells paint themselves later. A
 * click on a note cell starts, moves or stops the blinking through NoteToInval, which lives in the
 * keyboard, while a timer here asks for the keyboard's repaints. Ticks and printing go through the
 * host, colour choices through GuitarModule.
 */
#include "degrees/MyContainer.h"

#include "degrees/CustomSuggestions.h"
#include "degrees/DegreePanelHost.h"
#include "degrees/DegreeSwatch.h"
#include "degrees/DegreeTexts.h"
#include "degrees/GuitarModule.h"
#include "degrees/NoteBlink.h"
#include "degrees/NoteCell.h"
#include "degrees/PrintSession.h"
#include "keyboard/KeyBoard.h"
#include "widgets/ProjectPictures.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kColumnStep = 34;

// Guards the column indices, which run from 0 to 11; degrees run from 1 to 12 and are checked in
// RectDegre.
bool ValidIndex(int i)
{
    return i >= 0 && i < 12;
}

// Text sizes of the layout are in 1/72 inch, the unit in which its geometry was drawn:
// taken as pixels they keep every text inside its label.
QFont SystemFont(int size = 0)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Size 0 keeps the system font's own size.
    if (size > 0)
        f.setPixelSize(size);
    return f;
}

QLabel* MakeLabel(
    QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment alignment, int size)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(SystemFont(size));
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

std::optional<QColor> DialogColour(const QColor& start, const QString& prompt, QWidget* parent)
{
    const QColor c = QColorDialog::getColor(start, parent, prompt);
    // QColorDialog reports a cancel as an invalid colour; the empty optional passes that on to the
    // caller.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace

MyContainer::MyContainer(DegreePanelHost& host, QWidget* parent)
    : ContainerControl(parent)
    , mHost(host)
    , mColorPicker(DialogColour)
{
    resize(500, 103);
    setFocusPolicy(Qt::NoFocus);
    CreateControls();
    // Has to follow CreateControls, since it dereferences the swatches, cells and labels made
    // there.
    EventOpen();
}

MyContainer::~MyContainer() = default;

void MyContainer::CreateControls()
{
    mPrintButton = new QToolButton(this);
    mPrintButton->setGeometry(441, 69, 34, 34);
    mPrintButton->setToolTip(Strings::kPrint());
    const Picture icon = ProjectPictures::printer();
    if (!icon.isNull())
        mPrintButton->setIcon(QIcon(QPixmap::fromImage(icon.Composed())));
    mPrintButton->setIconSize(QSize(24, 24));
    mPrintButton->setFocusPolicy(Qt::NoFocus);
    connect(mPrintButton, &QToolButton::clicked, this, &MyContainer::PrintButton_Action);

    for (int n = 1; n <= 12; ++n) {
        auto* swatch = new DegreeSwatch(n, this);
        // A width of 35 at a step of 34 makes neighbours share one pixel column for their borders:
        // the first swatch covers x 0 to 34 and the second starts at 34.
        swatch->setGeometry(kColumnStep * (n - 1), 73, 35, 30);
        swatch->setToolTip(Strings::kDegreHelp());
        swatch->NumberLabel()->setToolTip(Strings::kDegreHelp());
        swatch->NumberLabel()->setFont(SystemFont());
        connect(swatch, &DegreeSwatch::Pressed, this, &MyContainer::RectDegre_MouseDown);
        mSwatches[n - 1] = swatch;
    }

    // Only the period is set here; the timer first runs when a click makes a note blink.
    mTimerNote.setInterval(hv::kBlinkPeriodMs);
    connect(&mTimerNote, &QTimer::timeout, this, &MyContainer::TimerNote_Action);

    for (int i = 11; i >= 0; --i)
        mTextDai[i]
            = MakeLabel(this, QStringLiteral("1"), QRect(kColumnStep * i, 20, 35, 20), Qt::AlignHCenter, 10);

    mRelativeText
        = MakeLabel(this, Strings::RelativeTextContainer(), QRect(0, 0, 146, 20), Qt::AlignLeft, 11);
    mTextRelative = MakeLabel(this, QStringLiteral("void"), QRect(160, 0, 59, 20), Qt::AlignLeft, 11);

    // Hidden holders of the cell texts.
    for (int i = 0; i < 12; ++i) {
        mTextNote[i] = MakeLabel(this, QStringLiteral("A"),
            QRect(i == 0 ? 4 : kColumnStep * i + 5, 108, 30, 20), Qt::AlignHCenter, 0);
        mTextNote[i]->hide();
    }

    for (int i = 0; i < 12; ++i) {
        auto* cell = new NoteCell(i, this);
        cell->setGeometry(kColumnStep * i, 44, 35, 30);
        cell->setToolTip(HVStrings::kRectDegreHelp());
        connect(cell, &NoteCell::Pressed, this, &MyContainer::RectNote_MouseDown);
        mRectNote[i] = cell;
    }
    // Neighbouring cells overlap by one pixel; the cells sit over the swatches' top row.
    for (int i = 11; i >= 0; --i)
        mRectNote[i]->raise();

    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(this);
        box->setGeometry(kColumnStep * i + 8, -26, 18, 20);
        box->setFont(SystemFont(11));
        box->setToolTip(Strings::kCustumCB());
        box->setFocusPolicy(Qt::NoFocus);
        // The clicked signal is not emitted by setChecked, so boxes set from code do not run the
        // handler.
        connect(box, &QCheckBox::clicked, this, &MyContainer::CBCustom_Action);
        mCBCustom[i] = box;
    }
}

void MyContainer::EventOpen()
{
    // NoteCell draws its border in the same palette colour, so cells and swatches are framed
    // alike.
    const QColor bevel = palette().color(QPalette::Dark);
    for (DegreeSwatch* s : mSwatches)
        s->SetBorderColor(bevel);
    for (int i = 0; i < 12; ++i) {
        mRectNote[i]->setFont(SystemFont());
        QFont f = SystemFont(10);
        mTextDai[i]->setFont(f);
    }
    mTextRelative->setFont(SystemFont(11));
}

DegreeSwatch* MyContainer::RectDegre(int degree) const
{
    // Degree 1 is entry 0 and degree 12 is entry 11; 0 or 13 gives null.
    return degree >= 1 && degree <= 12 ? mSwatches[degree - 1] : nullptr;
}

QLabel* MyContainer::TextDegre(int degree) const
{
    DegreeSwatch* s = RectDegre(degree);
    return s ? s->NumberLabel() : nullptr;
}

QLabel* MyContainer::TextDai(int index) const
{
    return ValidIndex(index) ? mTextDai[index] : nullptr;
}

QLabel* MyContainer::TextNote(int index) const
{
    return ValidIndex(index) ? mTextNote[index] : nullptr;
}

NoteCell* MyContainer::RectNote(int index) const
{
    return ValidIndex(index) ? mRectNote[index] : nullptr;
}

QCheckBox* MyContainer::CBCustom(int index) const
{
    return ValidIndex(index) ? mCBCustom[index] : nullptr;
}

// The hidden label is the store of a cell's text, for painting and for clicks: an empty text also
// makes RectNote_MouseDown ignore the cell.
QString MyContainer::CellText(int index) const
{
    return ValidIndex(index) ? mTextNote[index]->text() : QString();
}

hv::NoteTitleFn MyContainer::Titles() const
{
    return GuitarModule::KeyboardTitles(mHost.TheKeyBoard());
}

// Takes the frame off a cell. SetFramed(false) drops the played mark as well, but RectNote_Paint
// sets it again at the next paint if the cell's note is still being played.
void MyContainer::GetNoteValue(int index)
{
    if (!ValidIndex(index))
        return;
    mRectNote[index]->SetFramed(false);
    mRectNote[index]->update();
}

void MyContainer::RectNoteWhite(int index)
{
    GetNoteValue(index);
}

// Framing a cell does not take the frame off the one framed before, so a caller that moves the
// frame has to make the old cell plain itself.
void MyContainer::RectNoteBlack(int index)
{
    if (!ValidIndex(index))
        return;
    mRectNote[index]->SetFramed(true);
    TheBlackNote = index;
}

void MyContainer::RectNote_Paint(NoteCell& cell, QPainter& g)
{
    const int i = cell.Index();
    const int played = hv::PlayedCell(mHost.RectToInval());
    // Has to come before DrawCell, which reads the mark to decide on the frame. SetPlayed requests
    // no repaint, so calling it while painting starts no loop. A played index of 14 marks cell 2.
    cell.SetPlayed(played == i);
    // Recorded so that ResetRectWhite can find this cell, which was framed without RectNoteBlack.
    if (played == i)
        TheBlackNote = i;
    g.setFont(cell.font());
    cell.DrawCell(g, CellText(i));
}

void MyContainer::Redraw()
{
    KeyBoard& kb = mHost.TheKeyBoard();
    hv::DegreeCellsInput in;
    in.tonic = kb.Tonalite;
    in.degreeList = kb.StrToShow;
    in.mode = kb.Note_Degree_Order;
    in.closeVoicing = kb.CloseVoicing;
    in.page = mHost.ModePage();
    const hv::DegreeCells cells = hv::ComputeDegreeCells(in, Titles());
    for (int i = 0; i < 12; ++i) {
        mTextDai[i]->setText(cells.row[i]);
        mTextNote[i]->setText(cells.cell[i]);
        // The frame goes with the old text, so a highlight does not stay on a cell whose note has
        // changed.
        GetNoteValue(i);
    }
}

void MyContainer::SetRelativeText()
{
    KeyBoard& kb = mHost.TheKeyBoard();
    const hv::RelativeLine line
        = hv::ComputeRelativeLine(mHost.GetCanvasNeckRelativeType(), kb.Tonalite, mHost.ModePage(), Titles());
    mTextRelative->setText(line.text);
    mTextRelative->setVisible(line.textVisible);
    mRelativeText->setVisible(line.captionVisible);
}

// With TheInvalRect at 4 and TheBlackNote at 7, both cells become plain; with both at 4 the second
// repaint is skipped. TheInvalRect keeps its value.
void MyContainer::ResetRectWhite()
{
    if (ValidIndex(TheInvalRect))
        RectNoteWhite(TheInvalRect);
    if (TheBlackNote != -1) {
        if (TheBlackNote != TheInvalRect)
            RectNoteWhite(TheBlackNote);
        TheBlackNote = -1;
    }
}

void MyContainer::RectNoteChangeHelpTag(const QString& text)
{
    for (NoteCell* cell : mRectNote)
        cell->setToolTip(text);
}

// ClickNoteCell decides what the click means; the rest applies its answer to the cells, the
// keyboard and the timer.
void MyContainer::RectNote_MouseDown(int index)
{
    KeyBoard& kb = mHost.TheKeyBoard();
    const int mallet = hv::MalletOffset(kb.Affichage, kb.DisplayVibAsAPiano);
    const hv::BlinkClick r = hv::ClickNoteCell(kb.NoteToInval, index, mallet, !CellText(index).isEmpty());
    // The click was ignored, as on a cell without text, so nothing may be touched.
    if (r.timer == hv::BlinkClick::Timer::Unchanged)
        return;
    // The plain cell comes before the framed one because both can be the same cell, when a note
    // outside the twelve is brought back; the other order would wipe the new frame.
    if (r.plainCell != -1)
        RectNoteWhite(r.plainCell);
    kb.NoteToInval = r.noteToInval;
    if (r.framedCell != -1)
        RectNoteBlack(r.framedCell);
    if (r.invalRect != -1)
        TheInvalRect = r.invalRect;
    if (r.clearKeySelected)
        kb.KeySelected = -1;
    if (r.timer == hv::BlinkClick::Timer::Stop) {
        mTimerNote.stop();
    } else {
        mTimerNote.setInterval(hv::kBlinkPeriodMs);
        mTimerNote.setSingleShot(false);
        // Starting a running timer restarts its period, so a note that takes over the blinking
        // gets a full period before the next tick.
        mTimerNote.start();
    }
    // Read after the stop or start, so that the keyboard's flag agrees with the timer.
    kb.TimerNoteIsRunning = mTimerNote.isActive();
    if (r.repaintKeyboard)
        kb.update();
}

void MyContainer::TimerNote_Action()
{
    KeyBoard& kb = mHost.TheKeyBoard();
    // CBCustom_Action clears the note without stopping the timer; this test keeps such ticks from
    // repainting the keyboard.
    if (kb.NoteToInval != hv::kNoBlink)
        kb.update();
}

void MyContainer::CBCustom_Action()
{
    KeyBoard& kb = mHost.TheKeyBoard();
    // Redraw below reads the keyboard's StrToShow, so the host has to hear of the ticks first.
    mHost.CustumGetStrToShow();
    // The cell is worked out from the old note, so this has to run before NoteToInval is reset.
    if (kb.NoteToInval != hv::kNoBlink)
        RectNoteWhite(hv::BlinkCell(kb.NoteToInval, hv::MalletOffset(kb.Affichage, kb.DisplayVibAsAPiano)));
    kb.NoteToInval = hv::kNoBlink;
    kb.update();
    Redraw();

    std::array<bool, 12> ticked {};
    for (int i = 0; i < 12; ++i)
        ticked[i] = mCBCustom[i]->isChecked();
    const hv::CustomSearch found = hv::SearchCustomNotes(ticked);
    mCBChords = found.chords;
    mHost.ShowSuggestedChords(found.suggestion.visible, found.suggestion.text);
}

void MyContainer::RectDegre_MouseDown(int degree)
{
    if (DegreeSwatch* swatch = RectDegre(degree))
        GuitarModule::Color_SelectDegre(*swatch, degree, *this);
}

// Every header text is filled in whatever the page; PrintHeaderLine later picks those that the
// page needs.
hv::PrintPageContent MyContainer::PrintContent() const
{
    KeyBoard& kb = mHost.TheKeyBoard();
    const DegreePanelHost::PrintTexts texts = mHost.PrintHeaderTexts();
    hv::PrintPageContent c;
    c.page = mHost.ModePage();
    c.keyText = texts.keyText;
    c.scaleText = texts.scaleText;
    c.chordText = texts.chordText;
    c.suggested = texts.suggested;
    c.productLine = texts.productLine;
    // Degrees count from 1 upwards from the tonic: degree 5 with Tonalite 9 names note Mod12(4 +
    // 9) = 1.
    c.noteNames = hv::PrintNoteNames(kb.StrToShow, kb.Tonalite, Titles());
    c.picture = kb.OffPic();
    return c;
}

void MyContainer::PrintButton_Action()
{
    mHost.StopPlaying();
    // The content is gathered after playback has stopped and before print is entered, so the page
    // shows the state at that moment.
    const hv::PrintSession::Outcome outcome = mHost.ThePrintSession().print(window(), PrintContent());
    // Only a failure brings up a message; any other outcome ends quietly.
    if (outcome == hv::PrintSession::Outcome::Failed)
        QMessageBox::warning(window(), HVStrings::sAppName(), GuitarModule::kPrintFailed());
}
