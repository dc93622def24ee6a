#include "prefs/PrefCycle.h"

#include "app/AppNotices.h"
#include "app/BuildingOptions.h"
#include "app/WindowRegistry.h"
#include "mainwindow/MenuBar.h"
#include "mainwindow/wMain.h"
#include "platform/GeneralUtilities.h"
#include "prefs/KeyboardPrefsPage.h"
#include "prefs/PopupRows.h"
#include "prefs/WPref.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "sound/SoundServices.h"
#include "widgets/ColorCanvas.h"
#include "widgets/Graphics.h"
#include "widgets/WoodSelector.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QRadioButton>

namespace PrefCycle {

namespace {

// Fallback rows when a stored font or size is not offered.
constexpr int kFontFallbackRow = 1; // the first font after "System"
constexpr int kMarkerSizeFallbackRow = 3; // "12"
constexpr int kLabelSizeFallbackRow = 1; // "10"

// What the dialog's opener keeps, because the dialog changes it while it is open.
struct Kept {
    bool useDrumKit = false;
    QColor windowBackground;
    QColor listAlternate;
    qint32 firstMidiNote = 0;
    qint32 malletFirstMidiNote = 0;
};

// The front keyboard's marker look, which the dialog edits copies of.
struct MarkerLook {
    QColor selection;
    int shape = 0;
};

MarkerLook MarkerLookOf(const KeyboardLook& look)
{
    return {look.SelectionColor, look.NoteShape};
}

void Fill(WPref& d, const MarkerLook& front, const Prefs& p, const QStringList& families)
{
    KeyboardPrefsPage& page = *d.KeyboardPage();
    d.SelectionColor = front.selection;
    d.NoteShape = front.shape;
    (d.NoteShape == 0 ? page.RBC() : page.RBR())->setChecked(true);
    hv::FillFontRows(page.FontPM(), families);
    hv::FillFontRows(page.HVFontPM(), families);
    hv::SelectTextOr(page.FontPM(), p.Pref_NoteFont, kFontFallbackRow);
    hv::SelectTextOr(page.FontSizePM(), QString::number(p.Pref_NoteFontSize), kMarkerSizeFallbackRow);
    hv::SelectTextOr(page.HVFontPM(), p.Pref_HVFont, kFontFallbackRow);
    hv::SelectTextOr(page.HVFontSizePM(), QString::number(p.Pref_HVFontSize), kLabelSizeFallbackRow);
    page.CBShowNote()->setChecked(p.Pref_ShowNote);
    page.CBShowNumber()->setChecked(p.Pref_ShowKeyNumber);
    page.CBShowMidi()->setChecked(p.Pref_MD_LoadMidiDeviceOnLaunch);
    page.TheWoodSelector()->SetListIndex(p.Pref_VibHVKeyWood);
    page.BBackGroundColor()->MyColor = hv::RgbFromColor(p.Pref_HVBackGroundColor);
    page.BKeyColor()->MyColor = hv::RgbFromColor(p.Pref_VibHVKeyColor);
    if (p.Pref_HVDIsplay == 0)
        page.RBDisPiano()->setChecked(true);
    else if (p.Pref_HVDIsplay == 1)
        page.RBDisMallet()->setChecked(true);
    (p.Pref_VibKeyUseWoodOrColor == 0 ? page.RBHVw() : page.RBHVc())->setChecked(true);
    d.WinColor2()->MyColor = hv::RgbFromColor(p.Pref_Interface_Window_Background_Color);
    d.ListColor2()->MyColor = hv::RgbFromColor(p.Pref_Interface_List_Alternate_Color);
    page.BSelectionColor2()->MyColor = hv::RgbFromColor(front.selection);
}

// Every window repaints its lists (alternate rows); the main windows take the background
// setting here, the others through the announcement at the end of OK.
void RefreshWindows(const World& world)
{
    for (QWidget* w : world.openWindows()) {
        for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>())
            view->viewport()->update();
        if (auto* main = qobject_cast<wMain*>(w))
            main->Event_ContentsChanged();
    }
}

void ApplyOK(const World& world, WPref& d, wMain& front)
{
    Prefs& p = world.services.prefs;
    const KeyboardPrefsPage& page = *d.KeyboardPage();
    // A list left without a chosen row keeps the stored texture.
    const int wood = page.TheWoodSelector()->ListIndex();
    if (wood >= 0)
        p.Pref_VibHVKeyWood = wood;
    p.Pref_HVBackGroundColor = hv::ColorFromRgb(page.BBackGroundColor()->MyColor);
    p.Pref_VibHVKeyColor = hv::ColorFromRgb(page.BKeyColor()->MyColor);
    // Neither layout on (a stored value outside 0 and 1) leaves the setting as it was.
    if (page.RBDisPiano()->isChecked())
        p.Pref_HVDIsplay = 0;
    if (page.RBDisMallet()->isChecked())
        p.Pref_HVDIsplay = 1;
    p.Pref_VibKeyUseWoodOrColor = page.RBHVw()->isChecked() ? 0 : 1;
    p.Pref_Interface_Window_Background_Color = hv::ColorFromRgb(d.WinColor2()->MyColor);
    p.Pref_Interface_List_Alternate_Color = hv::ColorFromRgb(d.ListColor2()->MyColor);
    // The keyboards take their first keys and mallet order from these when they repaint.
    world.services.firstNotes.ComputeSettings(p);
    p.Pref_NoteFont = page.FontPM()->currentText();
    p.Pref_NoteFontSize = page.FontSizePM()->currentText().toInt();
    p.Pref_HVFont = page.HVFontPM()->currentText();
    p.Pref_HVFontSize = page.HVFontSizePM()->currentText().toInt();
    p.Pref_ShowNote = page.CBShowNote()->isChecked();
    p.Pref_ShowKeyNumber = page.CBShowNumber()->isChecked();
    p.Pref_MD_LoadMidiDeviceOnLaunch = page.CBShowMidi()->isChecked();
    p.Pref_AutoUpdate = d.CheckBox1()->isChecked();
    p.Pref_Interface_WithBackGround = d.CBWinColorOn()->isChecked();
    p.Pref_Interface_WithAlternate = d.CBListColorOn()->isChecked();
    RefreshWindows(world);
    p.Pref_UseDrumKit = d.RBUseDrumKit()->isChecked();
    // A sound popup without a chosen row keeps the stored sound.
    if (d.PopupMenu1()->currentIndex() >= 0)
        p.Pref_FirstBeatSound = d.PopupMenu1()->currentIndex();
    if (d.PopupMenu2()->currentIndex() >= 0)
        p.Pref_OtherBeatSound = d.PopupMenu2()->currentIndex();
    if (world.services.metronome)
        world.services.metronome->ApplyAppSettings();
    // The front window's own state (colours, instrument, velocity, size) goes to the
    // settings, with the dialog's marker look, and from there to every main window.
    front.Pref_FromZQToApp();
    p.Pref_NoteShape = d.NoteShape;
    p.Pref_SelectionColor = d.SelectionColor;
    for (QWidget* w : world.openWindows()) {
        if (auto* main = qobject_cast<wMain*>(w)) {
            main->Pref_FromAppToZQ();
            main->RepaintKeyboard();
        }
    }
    // Announced last, so that whoever listens reads every new setting.
    if (world.preferencesApplied)
        world.preferencesApplied();
}

void Restore(const World& world, const Kept& kept)
{
    Prefs& p = world.services.prefs;
    p.Pref_Interface_Window_Background_Color = kept.windowBackground;
    p.Pref_Interface_List_Alternate_Color = kept.listAlternate;
    p.Pref_FirstMidiNote = kept.firstMidiNote;
    p.Pref_VibFirstMidiNote = kept.malletFirstMidiNote;
    p.Pref_UseDrumKit = kept.useDrumKit;
    if (world.services.metronome)
        world.services.metronome->ApplyAppSettings();
}

} // namespace

void ShowModal(WPref& dialog)
{
    dialog.exec();
}

bool PrefMenu_Action(const World& world, const ModalShow& show)
{
    Prefs& p = world.services.prefs;
    // The practice window's metronome and player stop.
    if (world.stopSounds)
        world.stopSounds();
    Kept kept;
    kept.useDrumKit = p.Pref_UseDrumKit;
    auto* front = qobject_cast<wMain*>(world.frontMainWindow());
    if (!front)
        return false;
    front->StopPlaying();
    kept.windowBackground = p.Pref_Interface_Window_Background_Color;
    kept.listAlternate = p.Pref_Interface_List_Alternate_Color;

    bool checkForUpdate = false;
    {
        // Owned by the front window, so that the desktop keeps it above that window.
        WPref dialog(world.services, front);
        kept.firstMidiNote = p.Pref_FirstMidiNote;
        kept.malletFirstMidiNote = p.Pref_VibFirstMidiNote;
        Fill(dialog, MarkerLookOf(front->Look()), p, world.services.fontFamilies);
        hv::WinCenter(front, &dialog);
        {
            MenuBar::PreferencesDialogLock lock(world.menuBar);
            show(dialog);
        }
        if (dialog.ButtonPushed == 1)
            ApplyOK(world, dialog, *front);
        else
            Restore(world, kept);
        checkForUpdate = dialog.CheckForUpdateAsked();
    }
    // Only now that the dialog is gone and the settings are back as they were.
    if (checkForUpdate)
        world.menuBar.Invoke(QStringLiteral("FileUpdate"));
    return false;
}

void Bind(const AppServices& app)
{
    MenuBar::Instance().Bind(QStringLiteral("PrefMenu"), [app] {
        const FirstMidiNoteManager* firstNotes = app.firstNotes();
        if (!firstNotes)
            return false;
        std::unique_ptr<DrumKitVoice> voice;
        if (SoundServices* sound = app.sound())
            voice = std::make_unique<DrumKitVoice>(sound->Metronome());
        World world{PrefServices{app.prefs, *firstNotes, voice.get(), QFontDatabase::families(),
                                 BuildingOptions::IsRunningFromAppStore()},
                    MenuBar::Instance(),
                    [&app] { return app.windows.FrontOf(hv::WindowKind::Main); },
                    [&app] { emit app.notices.StopSoundsRequested(); },
                    [&app] { return app.windows.Windows(); },
                    [&app] { emit app.notices.PreferencesApplied(); }};
        return PrefMenu_Action(world);
    });
}

} // namespace PrefCycle
