/*
 * Shows the selection as twelve columns of cells and swatches and turns clicks into changes of
 * that selection. Tonic, degrees, marker mode and blinking note live in the host's selection
 * model; the panel keeps its widgets, the degree colours, the chords last found and which cells
 * are framed or blinking. Redraw computes the texts and stores them in hidden labels, from which
 * painting and click handling read them back, so a change of selection shows in the cells only
 * after Redraw. The keyboard, suggestions and settings are reached through signals, not directly.
 */
#include "degrees/DegreePanel.h"

#include "degrees/CustomSuggestions.h"
#include "degrees/DegreeColours.h"
#include "degrees/DegreePanelHost.h"
#include "degrees/DegreeSwatch.h"
#include "degrees/DegreeTexts.h"
#include "degrees/NoteBlink.h"
#include "degrees/NoteCell.h"
#include "degrees/PrintSession.h"
#include "keyboard/Selection.h"
#include "widgets/ProjectPictures.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>

namespace {

// Column i starts at 34 * i, so the last one starts at 374 and, 35 wide, ends at 409, clear of the
// print button at 441.
constexpr int kColumnStep = 34;

// For cells, row texts and boxes, which count from 0. Swatches go by degree, 1 to 12, and have
// their own check in RectDegre.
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

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, Qt::Alignment alignment,
                  int size)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(SystemFont(size));
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// Texts on the panel's white cells stay black whatever the window's palette.
QLabel* OnWhiteCell(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

std::optional<QColor> DialogColour(const QColor& start, const QString& prompt, QWidget* parent)
{
    const QColor c = QColorDialog::getColor(start, parent, prompt);
    // A cancelled dialog returns an invalid colour, which becomes an empty result here.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace

DegreePanel::DegreePanel(DegreePanelHost& host, QWidget* parent)
    : ContainerControl(parent), host_(host), colorPicker_(DialogColour)
{
    resize(500, 103);
    setFocusPolicy(Qt::NoFocus);
    // Has to come before EventOpen, which uses the swatches, cells and labels without testing for
    // null.
    CreateControls();
    EventOpen();
}

DegreePanel::~DegreePanel() = default;

void DegreePanel::CreateControls()
{
    printButton_ = new QToolButton(this);
    printButton_->setGeometry(441, 69, 34, 34);
    printButton_->setToolTip(Strings::kPrint());
    const Picture icon = ProjectPictures::printer();
    if (!icon.isNull())
        printButton_->setIcon(QIcon(QPixmap::fromImage(icon.Composed())));
    printButton_->setIconSize(QSize(24, 24));
    printButton_->setFocusPolicy(Qt::TabFocus);
    connect(printButton_, &QToolButton::clicked, this, &DegreePanel::PrintButton_Action);

    for (int n = 1; n <= 12; ++n) {
        auto* swatch = new DegreeSwatch(n, this);
        swatch->setGeometry(kColumnStep * (n - 1), 73, 35, 30);
        swatch->setToolTip(Strings::kDegreHelp());
        swatch->NumberLabel()->setToolTip(Strings::kDegreHelp());
        swatch->NumberLabel()->setFont(SystemFont());
        connect(swatch, &DegreeSwatch::Pressed, this, &DegreePanel::RectDegre_MouseDown);
        swatches_[n - 1] = swatch;
    }

    // The timer is only prepared here; a click on a cell starts it.
    timerNote_.setInterval(hv::kBlinkPeriodMs);
    connect(&timerNote_, &QTimer::timeout, this, &DegreePanel::TimerNote_Action);

    for (int i = 11; i >= 0; --i) {
        textDai_[i] = OnWhiteCell(
            MakeLabel(this, QStringLiteral("1"), QRect(kColumnStep * i, 20, 35, 20), Qt::AlignHCenter, 10));
        textDai_[i]->setObjectName(QStringLiteral("rowText%1").arg(i));
    }

    // The relative key's line stands on the window's ground and takes its palette.
    relativeText_
        = MakeLabel(this, Strings::RelativeTextContainer(), QRect(0, 0, 146, 20), Qt::AlignLeft, 11);
    textRelative_ = MakeLabel(this, QStringLiteral("void"), QRect(160, 0, 59, 20), Qt::AlignLeft, 11);
    relativeText_->setObjectName(QStringLiteral("relativeCaption"));
    textRelative_->setObjectName(QStringLiteral("relativeName"));

    // Hidden holders of the cell texts.
    for (int i = 0; i < 12; ++i) {
        // At y = 108 they would lie below the panel's height of 103 even if shown. They serve as
        // storage: Redraw writes the texts and CellText reads them.
        textNote_[i] = OnWhiteCell(MakeLabel(this, QStringLiteral("A"),
                                             QRect(i == 0 ? 4 : kColumnStep * i + 5, 108, 30, 20),
                                             Qt::AlignHCenter, 0));
        textNote_[i]->setObjectName(QStringLiteral("cellText%1").arg(i));
        textNote_[i]->hide();
    }

    for (int i = 0; i < 12; ++i) {
        auto* cell = new NoteCell(i, this);
        cell->setGeometry(kColumnStep * i, 44, 35, 30);
        cell->setToolTip(HVStrings::kRectDegreHelp());
        connect(cell, &NoteCell::Pressed, this, &DegreePanel::RectNote_MouseDown);
        rectNote_[i] = cell;
    }
    // Neighbouring cells overlap by one pixel; the cells sit over the swatches' top row.
    for (int i = 11; i >= 0; --i)
        rectNote_[i]->raise();

    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(this);
        // From -26 with a height of 20 the box ends at -6, above the panel's top edge, so nothing
        // of it shows at this position.
        box->setGeometry(kColumnStep * i + 8, -26, 18, 20);
        box->setFont(SystemFont(11));
        box->setToolTip(Strings::kCustumCB());
        box->setFocusPolicy(Qt::TabFocus);
        // Connected to clicked and not to toggled, so ticking a box from code with setChecked does
        // not start a search.
        connect(box, &QCheckBox::clicked, this, &DegreePanel::CBCustom_Action);
        cBCustom_[i] = box;
    }
}

// Takes the border colour from the current palette and the fonts from the system, and creates
// nothing, so it can be run again.
void DegreePanel::EventOpen()
{
    const QColor bevel = palette().color(QPalette::Dark);
    for (DegreeSwatch* s : swatches_)
        s->SetBorderColor(bevel);
    for (int i = 0; i < 12; ++i) {
        rectNote_[i]->setFont(SystemFont());
        QFont f = SystemFont(10);
        textDai_[i]->setFont(f);
    }
    textRelative_->setFont(SystemFont(11));
}

DegreeSwatch* DegreePanel::RectDegre(int degree) const
{
    return degree >= 1 && degree <= 12 ? swatches_[degree - 1] : nullptr;
}

NoteCell* DegreePanel::RectNote(int index) const
{
    return ValidIndex(index) ? rectNote_[index] : nullptr;
}

QCheckBox* DegreePanel::CBCustom(int index) const
{
    return ValidIndex(index) ? cBCustom_[index] : nullptr;
}

QString DegreePanel::CellText(int index) const
{
    return ValidIndex(index) ? textNote_[index]->text() : QString();
}

hv::NoteTitleFn DegreePanel::Titles() const
{
    return host_.MarkerTitles();
}

// Takes the frame off the cell and asks for a repaint; the text itself is fetched when the cell is
// painted.
void DegreePanel::GetNoteValue(int index)
{
    if (!ValidIndex(index))
        return;
    rectNote_[index]->SetFramed(false);
    rectNote_[index]->update();
}

void DegreePanel::RectNoteWhite(int index)
{
    GetNoteValue(index);
}

void DegreePanel::RectNoteBlack(int index)
{
    if (!ValidIndex(index))
        return;
    rectNote_[index]->SetFramed(true);
    // Remembered so that ResetRectWhite can find the framed cell later; -1 means there is none.
    TheBlackNote = index;
}

// Painting also changes state: the cell being played is noted in TheBlackNote, so a later
// ResetRectWhite clears it just like a cell framed by a click.
void DegreePanel::RectNote_Paint(NoteCell& cell, QPainter& g)
{
    const int i = cell.Index();
    const int played = hv::PlayedCell(host_.HighlightedCell());
    cell.SetPlayed(played == i);
    if (played == i)
        TheBlackNote = i;
    g.setFont(cell.font());
    cell.DrawCell(g, CellText(i));
}

// Reads the whole selection afresh and refills the twelve columns. It also takes the frame off the
// cells, including that of a blinking note, but leaves the blinking note in the selection alone.
void DegreePanel::Redraw()
{
    const hv::Selection& s = host_.TheSelection().Current();
    hv::DegreeCellsInput in;
    in.tonic = s.key;
    in.degrees = s.degrees;
    in.mode = s.markerMode;
    in.closeVoicing = s.closeVoicing;
    in.page = host_.ModePage();
    const hv::DegreeCells cells = hv::ComputeDegreeCells(in, Titles());
    for (int i = 0; i < 12; ++i) {
        textDai_[i]->setText(cells.row[i]);
        textNote_[i]->setText(cells.cell[i]);
        GetNoteValue(i);
    }
}

void DegreePanel::SetRelativeText()
{
    // The relative type comes from the host while the key comes from the selection, so this has to
    // run again when either changes, or when the mode page does.
    const hv::RelativeLine line = hv::ComputeRelativeLine(
        host_.GetCanvasNeckRelativeType(), host_.TheSelection().Current().key, host_.ModePage(), Titles());
    textRelative_->setText(line.text);
    textRelative_->setVisible(line.textVisible);
    relativeText_->setVisible(line.captionVisible);
}

void DegreePanel::ResetRectWhite()
{
    if (ValidIndex(TheBlinkCell))
        RectNoteWhite(TheBlinkCell);
    if (TheBlackNote != -1) {
        // When both marks are on the same cell it has been cleared above already.
        if (TheBlackNote != TheBlinkCell)
            RectNoteWhite(TheBlackNote);
        TheBlackNote = -1;
    }
}

void DegreePanel::RectNoteChangeHelpTag(const QString& text)
{
    for (NoteCell* cell : rectNote_)
        cell->setToolTip(text);
}

// ClickNoteCell decides what the click means from the note now blinking, the cell, the mallet
// offset and whether the cell has a text; the rest of the method carries out its answer. In that
// answer a cell number of -1 means that no cell is concerned.
void DegreePanel::RectNote_MouseDown(int index)
{
    hv::SelectionModel& selection = host_.TheSelection();
    const hv::Selection& s = selection.Current();
    const int mallet = hv::MalletOffset(s.layout, s.malletPianoOrder);
    const hv::BlinkClick r = hv::ClickNoteCell(s.blinkingNote, index, mallet, !CellText(index).isEmpty());
    // Here the click has no effect: selection, frames and timer stay as they are.
    if (r.timer == hv::BlinkClick::Timer::Unchanged)
        return;
    // The old cell is cleared before the new one is framed; in the other order a cell named in
    // both would lose its frame.
    if (r.plainCell != -1)
        RectNoteWhite(r.plainCell);
    selection.Change([&r](hv::Selection& next) { next.blinkingNote = r.blinkingNote; });
    if (r.framedCell != -1)
        RectNoteBlack(r.framedCell);
    if (r.blinkCell != -1)
        TheBlinkCell = r.blinkCell;
    if (r.timer == hv::BlinkClick::Timer::Stop) {
        timerNote_.stop();
    } else {
        timerNote_.setInterval(hv::kBlinkPeriodMs);
        timerNote_.setSingleShot(false);
        // Starting a timer that already runs restarts its period, so the first tick comes a full
        // period after this click.
        timerNote_.start();
    }
    if (r.repaintKeyboard)
        emit KeyboardBlinkDue();
}

void DegreePanel::TimerNote_Action()
{
    // The timer may still run after CBCustom_Action has cleared the note, since that method does
    // not stop it; such ticks do nothing.
    if (host_.TheSelection().Current().blinkingNote != hv::kNoBlinkingNote)
        emit KeyboardBlinkDue();
}

void DegreePanel::CBCustom_Action()
{
    hv::SelectionModel& selection = host_.TheSelection();
    // Sent before the selection is read, so directly connected listeners can bring it up to date
    // with the ticks before Redraw uses it.
    emit CustomTicksChanged();
    const hv::Selection& s = selection.Current();
    // The frame has to go while the note is still known, because its cell is worked out from the
    // note and the mallet offset.
    if (s.blinkingNote != hv::kNoBlinkingNote)
        RectNoteWhite(hv::BlinkCell(s.blinkingNote, hv::MalletOffset(s.layout, s.malletPianoOrder)));
    selection.Change([](hv::Selection& next) { next.blinkingNote = hv::kNoBlinkingNote; });
    Redraw();

    std::array<bool, 12> ticked{};
    for (int i = 0; i < 12; ++i)
        ticked[i] = cBCustom_[i]->isChecked();
    const hv::CustomSearch found = hv::SearchCustomNotes(ticked);
    // Keeps the full list of chords, even when there are too few for the suggestion to be visible.
    cBChords_ = found.chords;
    emit SuggestionsReady(found.suggestion.visible, found.suggestion.text);
}

void DegreePanel::TakeDegreeColour(int degree, const QColor& colour)
{
    // The bound is the list's own, so entry 0 is accepted here although ChooseDegreeColour lets
    // through only 1 to 12.
    if (degree < 0 || degree >= degreeColours_.size())
        return;
    // Stored before the signal, so a listener that reads the panel's colours finds the new one.
    degreeColours_[degree] = colour;
    emit DegreeColourChosen(degree, colour);
}

void DegreePanel::RectDegre_MouseDown(int degree)
{
    if (DegreeSwatch* swatch = RectDegre(degree))
        hv::ChooseDegreeColour(*swatch, degree, *this);
}

// Gathers the page from the state at the moment of the call. The note names are worked out from
// the selection's degrees and key, not from the cell texts, so they do not depend on an earlier
// Redraw.
hv::PrintPageContent DegreePanel::PrintContent() const
{
    const hv::Selection& s = host_.TheSelection().Current();
    const DegreePanelHost::PrintTexts texts = host_.PrintHeaderTexts();
    hv::PrintPageContent c;
    c.page = host_.ModePage();
    c.keyText = texts.keyText;
    c.scaleText = texts.scaleText;
    c.chordText = texts.chordText;
    c.suggested = texts.suggested;
    c.productLine = texts.productLine;
    c.noteNames = hv::PrintNoteNames(s.degrees, s.key, Titles());
    c.picture = host_.KeyboardPicture();
    return c;
}

void DegreePanel::PrintButton_Action()
{
    // Sent first, so directly connected listeners have finished before the keyboard picture and
    // texts are collected for the page.
    emit StopRequested();
    const hv::PrintSession::Outcome outcome = host_.ThePrintSession().print(window(), PrintContent());
    // Any other outcome ends without a message.
    if (outcome == hv::PrintSession::Outcome::Failed)
        QMessageBox::warning(window(), HVStrings::sAppName(), DegreeTexts::kPrintFailed());
}
