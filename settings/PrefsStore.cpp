// Load and save of the settings. The load reads "select *" rows by column position, which is
// the file format; the save names the same columns, whose positions the schema fixes.
#include "settings/PrefsStore.h"

#include "settings/CellValues.h"
#include "settings/DB.h"
#include "settings/FirstMidiNoteManager.h"
#include "settings/Prefs.h"
#include "settings/PrefsRows.h"

#include <QStringList>

#include <limits>
#include <sqlcipher/sqlite3.h>
#include <utility>

namespace PrefsStore {

namespace {

// Sizes of the tables that stored rows index; a value outside takes its factory value.
constexpr qint32 kWoodCount = 18;
constexpr qint32 kBeatSoundCount = 48;
constexpr qint32 kLargestInt = std::numeric_limits<qint32>::max();

// Cells of a row by 1-based position; a column the file lacks reads as absent.
class Cells {
public:
    explicit Cells(hv::sql::Row row) : row_(std::move(row)) { }
    const hv::sql::Cell& at(int position) const
    {
        static const hv::sql::Cell absent;
        const auto index = static_cast<std::size_t>(position - 1);
        return position >= 1 && index < row_.size() ? row_[index] : absent;
    }
    qint32 integer(int position) const { return hv::CellToInt(at(position)).value_or(0); }
    qint32 inRange(int position, qint32 low, qint32 high, qint32 fallback) const
    {
        const std::optional<qint32> v = hv::CellToInt(at(position));
        return v && *v >= low && *v <= high ? *v : fallback;
    }
    bool boolean(int position) const { return hv::CellToBool(at(position)); }
    QString text(int position) const { return hv::CellToText(at(position)); }
    QColor colour(int position, const QColor& fallback) const
    {
        return hv::ColourFromText(text(position)).value_or(fallback);
    }

private:
    hv::sql::Row row_;
};

// Exactly 13 degree colours: a missing or unreadable piece takes its factory colour.
QList<QColor> DegreeColours(const QString& stored)
{
    QList<QColor> colours = hv::FactorySettings().Pref_TabColor;
    const QStringList pieces = stored.split(QLatin1Char(','));
    for (int i = 0; i < colours.size() && i < pieces.size(); ++i) {
        if (const std::optional<QColor> colour = hv::ColourFromText(pieces[i]))
            colours[i] = *colour;
    }
    return colours;
}

void AssignPrefsRow(const Cells& c, Prefs& p)
{
    const Prefs& f = hv::FactorySettings();
    p.Pref_TabColor = DegreeColours(c.text(2));
    p.Pref_Instrument = c.inRange(3, 1, 128, f.Pref_Instrument);
    p.Pref_NoteShape = c.inRange(4, 0, 1, f.Pref_NoteShape);
    p.Pref_NoteFont = c.text(5);
    p.Pref_NoteFontSize = c.inRange(6, 1, kLargestInt, f.Pref_NoteFontSize);
    p.Pref_SelectionColor = c.colour(7, f.Pref_SelectionColor);
    p.Pref_Volume = c.inRange(8, 0, 127, f.Pref_Volume);
    p.Pref_WinHeight = c.integer(9);
    p.Pref_WinWidth = c.integer(10);
    p.Pref_AutoUpdate = c.boolean(11);
    p.Pref_LastDayCheck = hv::CellToDate(c.at(12));
    p.Pref_UseQT = c.boolean(13);
    p.Pref_UseDrumKit = c.boolean(14);
    p.Pref_FirstBeatSound = c.inRange(15, 0, kBeatSoundCount - 1, f.Pref_FirstBeatSound);
    p.Pref_OtherBeatSound = c.inRange(16, 0, kBeatSoundCount - 1, f.Pref_OtherBeatSound);
    p.Pref_LastUsedBPM = c.integer(17);
    p.Pref_NbOctave = c.inRange(18, 2, 5, f.Pref_NbOctave);
    const qint32 firstNote = c.integer(19);
    p.Pref_FirstMidiNote
        = FirstMidiNoteManager::IsPianoFirstNote(firstNote) ? firstNote : f.Pref_FirstMidiNote;
    p.Pref_ShowNote = c.boolean(20);
    p.Pref_ShowKeyNumber = c.boolean(21);
    p.Pref_HVFont = c.text(22);
    p.Pref_HVFontSize = c.inRange(23, 1, kLargestInt, f.Pref_HVFontSize);
    p.Pref_MD_LoadMidiDeviceOnLaunch = c.boolean(24);
    p.Pref_MD_LastMidiDeviceUsed = hv::CellToInt(c.at(25)).value_or(f.Pref_MD_LastMidiDeviceUsed);
    p.Pref_HVBackGroundColor = c.colour(26, f.Pref_HVBackGroundColor);
    p.Pref_VibHVKeyColor = c.colour(27, f.Pref_VibHVKeyColor);
    p.Pref_VibHVKeyWood = c.inRange(28, 0, kWoodCount - 1, f.Pref_VibHVKeyWood);
    p.Pref_HVDIsplay = c.inRange(29, 0, 1, f.Pref_HVDIsplay);
    const qint32 malletNote = c.integer(30);
    p.Pref_VibFirstMidiNote
        = FirstMidiNoteManager::IsMalletFirstNote(malletNote) ? malletNote : f.Pref_VibFirstMidiNote;
    p.Pref_VibKeyUseWoodOrColor = c.inRange(31, 0, 1, f.Pref_VibKeyUseWoodOrColor);
}

void AssignInterfaceRow(const Cells& c, Prefs& p)
{
    const Prefs& f = hv::FactorySettings();
    p.Pref_Interface_WithBackGround = c.boolean(2);
    p.Pref_Interface_WithAlternate = c.boolean(3);
    p.Pref_Interface_Window_Background_Color = c.colour(4, f.Pref_Interface_Window_Background_Color);
    p.Pref_Interface_List_Alternate_Color = c.colour(5, f.Pref_Interface_List_Alternate_Color);
}

} // namespace

DbResult Load(SettingsDatabase& db, Prefs& prefs, const FirstMidiNoteManager& manager)
{
    // Both rows are read before anything is assigned: a file that cannot give either is a
    // damaged file, and the settings stay as they were.
    hv::sql::Row prefsRow;
    hv::sql::Row interfaceRow;
    if (!DB::ReadRow(db, "select * from Prefs where Id =1", prefsRow).ok()
        || !DB::ReadRow(db, "select * from Interface", interfaceRow).ok())
        return DB::DamagedFile(db);
    AssignPrefsRow(Cells(std::move(prefsRow)), prefs);
    manager.ComputeSettings(prefs);
    AssignInterfaceRow(Cells(std::move(interfaceRow)), prefs);
    return DbResult::Ok();
}

DbResult Save(SettingsDatabase& db, const Prefs& prefs)
{
    hv::sql::Transaction transaction(db);
    if (!transaction.begun())
        return DbResult::Failed(db.errorMessage());
    // A file that lost a row would otherwise take no update and drop the settings unnoticed.
    if (db.exec("INSERT OR IGNORE INTO Prefs (Id) VALUES (1)") != SQLITE_OK
        || db.exec("INSERT OR IGNORE INTO Interface (Id) VALUES (1)") != SQLITE_OK)
        return DbResult::Failed(db.errorMessage());
    if (!hv::WritePrefsRow(db, prefs, hv::PrefsColumns::All) || !hv::WriteInterfaceRow(db, prefs))
        return DbResult::Failed(db.errorMessage());
    if (!transaction.commit())
        return DbResult::Failed(db.errorMessage());
    return DbResult::Ok();
}

} // namespace PrefsStore
