/*
 * Turns a settings object into two UPDATE statements, one for row 1 of Prefs and one for row 1 of
 * Interface. Each writer prepares its statement, binds the values by parameter number and steps
 * once, with colours and the date going through text conversions first. Neither inserts a row or
 * opens a transaction, so the rows must exist beforehand, as PrefsStore::Save ensures before
 * calling them.
 */
#include "settings/PrefsRows.h"

#include "settings/CellValues.h"
#include "settings/Prefs.h"

#include <QStringList>

#include <sqlcipher/sqlite3.h>

namespace hv {

namespace {

// Columns 2 to 23 exist from creation on; 24 to 31 come with versions 101 and 120.
constexpr const char* kUpdateFirst23
    = "UPDATE Prefs SET TabColor = ?1, Instrument = ?2, NoteShape = ?3, MyFont = ?4, FontSize = ?5, "
      "SelectionColor = ?6, Volume = ?7, WinHeight = ?8, WinWidth = ?9, AutoUpdate = ?10, LastDayCheck = "
      "?11, "
      "UseQT = ?12, UseDrumKit = ?13, FirstBeatSound = ?14, OtherBeatSound = ?15, LastUsedBPM = ?16, "
      "NbOctave = ?17, FirstMidiNote = ?18, ShowNote = ?19, ShowKeyNumber = ?20, HVFont = ?21, HVFontSize = "
      "?22 "
      "WHERE Id = 1";
// Parameter ?n fills the column that PrefsStore::Load reads at position n + 1, because Id is
// column 1: ?7 is Volume, read back at 8, and ?30 is read back at 31. The numbers here, the bind
// calls and the load positions must change together.
constexpr const char* kUpdateAll
    = "UPDATE Prefs SET TabColor = ?1, Instrument = ?2, NoteShape = ?3, MyFont = ?4, FontSize = ?5, "
      "SelectionColor = ?6, Volume = ?7, WinHeight = ?8, WinWidth = ?9, AutoUpdate = ?10, LastDayCheck = "
      "?11, "
      "UseQT = ?12, UseDrumKit = ?13, FirstBeatSound = ?14, OtherBeatSound = ?15, LastUsedBPM = ?16, "
      "NbOctave = ?17, FirstMidiNote = ?18, ShowNote = ?19, ShowKeyNumber = ?20, HVFont = ?21, HVFontSize = "
      "?22, "
      "LoadMidiDeviceOnLaunch = ?23, LastMidiDeviceUsed = ?24, HVBackGroundColor = ?25, HVKeyColor = ?26, "
      "HVKeyWood = ?27, HVDisplay = ?28, VibFirstMidiNote = ?29, VibKeyUseWoodOrColor = ?30 WHERE Id = 1";

} // namespace

bool WritePrefsRow(SettingsDatabase& db, const Prefs& p, PrefsColumns columns)
{
    // All degree colours share one text cell, joined by commas in list order. The load splits at
    // the commas and assigns by position, so the order carries the meaning.
    QStringList colours;
    for (const QColor& colour : p.Pref_TabColor)
        colours.append(ColourToText(colour));

    hv::sql::Statement update(db, columns == PrefsColumns::All ? kUpdateAll : kUpdateFirst23);
    update.bind(1, colours.join(QLatin1Char(',')));
    update.bind(2, qint64{p.Pref_Instrument});
    update.bind(3, qint64{p.Pref_NoteShape});
    update.bind(4, p.Pref_NoteFont);
    update.bind(5, qint64{p.Pref_NoteFontSize});
    update.bind(6, ColourToText(p.Pref_SelectionColor));
    update.bind(7, qint64{p.Pref_Volume});
    update.bind(8, qint64{p.Pref_WinHeight});
    update.bind(9, qint64{p.Pref_WinWidth});
    update.bind(10, qint64{p.Pref_AutoUpdate});
    // An invalid date is stored as NULL instead of text.
    if (p.Pref_LastDayCheck.isValid())
        update.bind(11, DateToText(p.Pref_LastDayCheck));
    else
        update.bindNull(11);
    update.bind(12, qint64{p.Pref_UseQT});
    update.bind(13, qint64{p.Pref_UseDrumKit});
    update.bind(14, qint64{p.Pref_FirstBeatSound});
    update.bind(15, qint64{p.Pref_OtherBeatSound});
    update.bind(16, qint64{p.Pref_LastUsedBPM});
    update.bind(17, qint64{p.Pref_NbOctave});
    update.bind(18, qint64{p.Pref_FirstMidiNote});
    update.bind(19, qint64{p.Pref_ShowNote});
    update.bind(20, qint64{p.Pref_ShowKeyNumber});
    update.bind(21, p.Pref_HVFont);
    update.bind(22, qint64{p.Pref_HVFontSize});
    // The short statement ends at ?22, so these parameters exist only in the full one.
    if (columns == PrefsColumns::All) {
        update.bind(23, qint64{p.Pref_MD_LoadMidiDeviceOnLaunch});
        update.bind(24, qint64{p.Pref_MD_LastMidiDeviceUsed});
        update.bind(25, ColourToText(p.Pref_HVBackGroundColor));
        update.bind(26, ColourToText(p.Pref_VibHVKeyColor));
        update.bind(27, qint64{p.Pref_VibHVKeyWood});
        update.bind(28, qint64{p.Pref_HVDIsplay});
        update.bind(29, qint64{p.Pref_VibFirstMidiNote});
        update.bind(30, qint64{p.Pref_VibKeyUseWoodOrColor});
    }
    // A failed preparation also ends here as false, since step() then returns the preparation
    // error. An UPDATE that matches no row still gives SQLITE_DONE, so true does not prove that
    // row 1 existed.
    return update.step() == SQLITE_DONE;
}

bool WriteInterfaceRow(SettingsDatabase& db, const Prefs& p)
{
    hv::sql::Statement update(db,
                              "UPDATE Interface SET WithBackGround = ?1, WithAlternate = ?2, BackGroundColor "
                              "= ?3, AlternateColor = ?4 "
                              "WHERE Id = 1");
    // These four parameters are columns 2 to 5 of the row for the load.
    update.bind(1, qint64{p.Pref_Interface_WithBackGround});
    update.bind(2, qint64{p.Pref_Interface_WithAlternate});
    update.bind(3, ColourToText(p.Pref_Interface_Window_Background_Color));
    update.bind(4, ColourToText(p.Pref_Interface_List_Alternate_Color));
    return update.step() == SQLITE_DONE;
}

} // namespace hv
