/*
 * Builds a settings page at fixed positions for note markers, key labels, first keys and default
 * display, and passes on what the user picks. The constructor creates the groups, then Event_Open
 * fills and connects the first-key popups. Marker shape and selection colour go into the owner
 * window's fields, the marker font and size stay in their popups, and first-key rows go to the
 * first-note manager together with the preferences. Both marker previews read the owner and the
 * popups whenever they paint, so a handler only has to store its value and invalidate them.
 */
#include "prefs/KeyboardPrefsPage.h"

#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "prefs/MarkerPreview.h"
#include "prefs/PopupRows.h"
#include "prefs/PrefControls.h"
#include "prefs/PrefTexts.h"
#include "prefs/WPref.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "sound/MidiStrings.h"
#include "widgets/ColorCanvas.h"
#include "widgets/DrawnControl.h"
#include "widgets/Graphics.h"
#include "widgets/WoodSelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

using namespace hv::prefs;

namespace {

// One marker of the preview, drawn from what the page shows at paint time.
class PreviewCanvas : public DrawnControl {
public:
    PreviewCanvas(QWidget* parent, QString text, std::function<hv::MarkerLook()> look)
        : DrawnControl(parent), text_(std::move(text)), look_(std::move(look))
    {
        // A preview only shows a sample, so neither Tab nor a click should give it the focus.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void Event_Paint(Graphics& g) override { hv::DrawMarkerPreview(g, text_, look_()); }

private:
    QString text_;
    // Called at each paint, so whatever it captures must live as long as the canvas; the page
    // qualifies, being its parent.
    std::function<hv::MarkerLook()> look_;
};

} // namespace

const QStringList& KeyboardPrefsPage::FontSizes()
{
    // Built once and used by both size popups. The entries are text that the preview turns into a
    // number, so each must stay a plain integer.
    static const QStringList sizes{"9", "10", "11", "12", "13", "14", "18", "24", "36"};
    return sizes;
}

KeyboardPrefsPage::KeyboardPrefsPage(WPref& owner, const PrefServices& services, QWidget* parent)
    : QWidget(parent), owner_(owner), services_(services)
{
    setObjectName(QStringLiteral("NeckContainer1"));
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    // The groups must exist before Event_Open, which uses the two first-key popups and the wood
    // list without checking them for null.
    CreateMarkerGroup();
    CreateKeyLabelGroup();
    CreateFirstKeyGroups();
    CreateMidiAndLayoutGroups();
    Event_Open();
}

void KeyboardPrefsPage::CreateMarkerGroup()
{
    Group(this, Strings::GBNote(), {440, 14, 390, 264});
    Label(this, Strings::sFont(), {458, 42, 71, 20});
    Label(this, Strings::SFontSize(), {459, 76, 86, 20});
    Label(this, Strings::SSelectionColor(), {459, 112, 129, 20});
    rbr_ = Radio(this, Strings::SRectangle(), {670, 149, 80, 20});
    fontSizePM_ = Popup(this, {740, 76, 58, 20});
    fontSizePM_->addItems(FontSizes());
    fontPM_ = Popup(this, {640, 42, 160, 20});
    rbc_ = Radio(this, HVStrings::kRoundRect(), {458, 149, 120, 20});
    // The page holds three radio pairs, and Qt by default makes radio buttons with the same parent
    // exclude one another, so each pair is grouped separately.
    Exclusive(this, rbr_, rbc_);
    Group(this, Strings::kPreview(), {447, 193, 376, 78});
    Label(this, Strings::kBemol(), {728, 231, 40, 20});
    Label(this, Strings::kDiese(), {634, 231, 40, 20});
    // Collects the current choices afresh at each call, half from the popups and half from the
    // owner. With row 3 of the size popup selected, the text "12" becomes size 12.
    const auto look = [this] {
        hv::MarkerLook l;
        l.font = fontPM_->currentText();
        l.size = fontSizePM_->currentText().toInt();
        l.shape = owner_.NoteShape;
        l.selection = owner_.SelectionColor;
        return l;
    };
    // The samples join a letter to the Unicode flat or sharp sign, so the chosen font is seen with
    // both accidentals.
    testC2_ = new PreviewCanvas(this, QStringLiteral("D\u266D"), look);
    testC2_->setGeometry(773, 224, 30, 30);
    testC1_ = new PreviewCanvas(this, QStringLiteral("C\u266F"), look);
    testC1_->setGeometry(681, 224, 30, 30);
    QLabel* unicodeHint = Label(this, Strings::kUseUnicodeFont(), {461, 214, 161, 50});
    // font() returns a read-only reference, so the italic is set on a copy and handed back.
    QFont italic = unicodeHint->font();
    italic.setItalic(true);
    unicodeHint->setFont(italic);
    unicodeHint->setAlignment(Qt::AlignCenter);
    unicodeHint->setWordWrap(true);
    bSelectionColor2_ = Well(this, {740, 112, 60, 22});

    // clicked fires for the user's clicks but not for setChecked, so selecting a button from code
    // leaves NoteShape alone.
    connect(rbr_, &QRadioButton::clicked, this, &KeyboardPrefsPage::RBR_Action);
    connect(rbc_, &QRadioButton::clicked, this, &KeyboardPrefsPage::RBC_Action);
    // currentIndexChanged also fires for changes made in code, and its handler uses both canvases,
    // so they are created before this connection.
    connect(fontPM_, &QComboBox::currentIndexChanged, this, &KeyboardPrefsPage::FontPM_Change);
    connect(fontSizePM_, &QComboBox::currentIndexChanged, this, &KeyboardPrefsPage::FontSizePM_Change);
    connect(bSelectionColor2_, &ColorCanvas::MouseDown, this, &KeyboardPrefsPage::BSelectionColor2_MouseDown);
}

// These controls feed no preview, so unlike the marker group they get no connections here.
void KeyboardPrefsPage::CreateKeyLabelGroup()
{
    Group(this, HVStrings::kKeyboard(), {20, 14, 390, 167});
    hvFontPM_ = Popup(this, {212, 42, 162, 20});
    hvFontSizePM_ = Popup(this, {316, 76, 58, 20});
    hvFontSizePM_->addItems(FontSizes());
    Label(this, Strings::SFontSize(), {38, 76, 86, 20});
    Label(this, Strings::sFont(), {38, 42, 103, 20});
    cbShowNote_ = Check(this, HVStrings::kShowNotes(), {48, 112, 130, 20});
    cbShowNumber_ = Check(this, HVStrings::kShowKeyNumber(), {222, 112, 152, 20});
    Label(this, Strings::SRectangleBackground(), {38, 149, 158, 20});
    bBackGroundColor_ = Well(this, {316, 147, 60, 22});
}

void KeyboardPrefsPage::CreateFirstKeyGroups()
{
    Group(this, HVStrings::kPianoSettings(), {20, 187, 390, 65});
    pmFirstNote_ = Popup(this, {316, 217, 58, 20});
    pmFirstNote_->setObjectName(QStringLiteral("firstPianoKey"));
    Label(this, HVStrings::kFirstNote(), {38, 217, 93, 20});
    Group(this, HVStrings::kVibraphoneSettings(), {20, 259, 390, 236});
    pmFirstNoteMallet_ = Popup(this, {316, 289, 58, 20});
    pmFirstNoteMallet_->setObjectName(QStringLiteral("firstMalletKey"));
    Label(this, HVStrings::kFirstNote(), {38, 289, 93, 20});
    Label(this, HVStrings::kKeyBackGround(), {38, 321, 128, 20});
    theWoodSelector_ = new WoodSelector(this);
    theWoodSelector_->setGeometry(314, 321, 60, 122);
    bKeyColor_ = Well(this, {314, 453, 60, 22});
    rbHVw_ = Radio(this, PrefTexts::kWoodShape(), {178, 322, 120, 20});
    rbHVc_ = Radio(this, PrefTexts::kColor(), {178, 455, 120, 20});
    Exclusive(this, rbHVw_, rbHVc_);
}

void KeyboardPrefsPage::CreateMidiAndLayoutGroups()
{
    Group(this, PrefTexts::kMidi(), {440, 287, 390, 66});
    cbShowMidi_ = Check(this, MidiStrings::MD_InitMidi(), {468, 315, 201, 20});
    Group(this, HVStrings::kDefaultDisplay(), {440, 363, 390, 66});
    rbDisMallet_ = Radio(this, HVStrings::kAsAVibraphone(), {630, 391, 190, 20});
    rbDisPiano_ = Radio(this, HVStrings::kAsAPiano(), {458, 391, 164, 20});
    Exclusive(this, rbDisPiano_, rbDisMallet_);
}

void KeyboardPrefsPage::Event_Open()
{
    // The first-key popups fill themselves and select the stored rows; only a row the user
    // picks afterwards is stored.
    hv::AppendFirstKeyRows(pmFirstNote_, services_.firstNotes.GetPianoNotesMenu(services_.prefs));
    hv::AppendFirstKeyRows(pmFirstNoteMallet_, services_.firstNotes.GetMalletNotesMenu(services_.prefs));
    // Connected only after the fill: adding rows to an empty combo box moves its current index
    // from -1 to 0, and a connected handler would store row 0 over the saved choice.
    connect(pmFirstNote_, &QComboBox::currentIndexChanged, this, &KeyboardPrefsPage::PMFirstNote_Change);
    connect(pmFirstNoteMallet_, &QComboBox::currentIndexChanged, this,
            &KeyboardPrefsPage::PMFirstNoteMallet_Change);
    theWoodSelector_->EnsureOpen();
}

void KeyboardPrefsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored wood row at the top of the list; the list can scroll only once it is laid
    // out, which is at its first show.
    if (woodScrolled_)
        return;
    // Set before the range check, so a stored row outside the list also uses up the single
    // attempt, and later shows keep the user's scroll position.
    woodScrolled_ = true;
    const int wood = services_.prefs.Pref_VibHVKeyWood;
    // With five rows, 0 to 4 scroll; -1 or 5 leaves the list where it is.
    if (wood >= 0 && wood < theWoodSelector_->rowCount())
        theWoodSelector_->scrollTo(theWoodSelector_->model()->index(wood, 1),
                                   QAbstractItemView::PositionAtTop);
}

void KeyboardPrefsPage::InvalidatePreviews()
{
    testC1_->Invalidate(true);
    testC2_->Invalidate(true);
}

void KeyboardPrefsPage::RBR_Action()
{
    // 1 stands for the rectangle and 0 for the rounded one; the value must be stored before the
    // previews repaint, since they read it from the owner.
    owner_.NoteShape = 1;
    InvalidatePreviews();
}

void KeyboardPrefsPage::RBC_Action()
{
    owner_.NoteShape = 0;
    InvalidatePreviews();
}

void KeyboardPrefsPage::FontPM_Change()
{
    // Nothing is copied to the owner here, because the previews take the font name from the popup
    // itself.
    InvalidatePreviews();
}

void KeyboardPrefsPage::FontSizePM_Change()
{
    InvalidatePreviews();
}

void KeyboardPrefsPage::BSelectionColor2_MouseDown()
{
    owner_.SelectionColor = hv::ColorFromRgb(bSelectionColor2_->MyColor);
    // The outline shows the new colour at once rather than at the next paint.
    InvalidatePreviews();
}

void KeyboardPrefsPage::PMFirstNote_Change()
{
    // The signal also fires when a popup loses its selection, for instance on being cleared; a
    // negative row is then skipped and the stored choice stays.
    const int row = hv::SelectedRow(pmFirstNote_);
    if (row >= 0)
        services_.firstNotes.SetPianoNotesMenuRow(services_.prefs, row);
}

void KeyboardPrefsPage::PMFirstNoteMallet_Change()
{
    // The row counts within the mallet popup's own list, so it must go to the mallet setter and
    // not the piano one.
    const int row = hv::SelectedRow(pmFirstNoteMallet_);
    if (row >= 0)
        services_.firstNotes.SetMalletNotesMenuRow(services_.prefs, row);
}
