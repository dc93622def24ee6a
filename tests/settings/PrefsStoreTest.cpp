/*
 * Checks the way of the settings through the Prefs and Interface tables: a full round trip, saves
 * and loads that fail, and cells whose values cannot be used. A launch supplies an open, migrated
 * file; the tests then alter it with SQL and call PrefsStore::Save or PrefsStore::Load. A cell out
 * of its range costs just that setting, which takes its factory value, whereas a missing table
 * fails the whole load. Several cases share one open file and undo their changes with a savepoint.
 */
#include "SettingsFixture.h"

#include "settings/CellValues.h"

namespace {

using PrefsStoreTest = SettingsFileFixture;

// Every stored setting away from its factory value, colours with every channel in use.
Prefs ChangedSettings()
{
    Prefs p;
    // Gives 13 different colours that stay within 24 bits: i = 0 gives 0x0102FF, i = 1 gives
    // 0x0205FE + 0x7F0000 = 0x8105FE, and i = 12 gives 0x0D26F3.
    for (std::uint32_t i = 0; i < 13; ++i)
        p.Pref_TabColor.append(hv::RgbColor(0x0102FF * (i + 1) + 0x7F0000 * (i % 2)));
    p.Pref_Instrument = 20;
    p.Pref_NoteShape = 1;
    // The comma and the quotes must come back as they are, so the name cannot be split or quoted
    // on its way through the file.
    p.Pref_NoteFont = "DejaVu Sans, \"condensed\"";
    p.Pref_NoteFontSize = 9;
    p.Pref_SelectionColor = hv::RgbColor(0x00FE01);
    p.Pref_Volume = 127;
    p.Pref_WinHeight = 701;
    p.Pref_WinWidth = 1203;
    p.Pref_AutoUpdate = false;
    // The 123 milliseconds count: a stored form cut to whole seconds would fail the comparison
    // after the reload.
    p.Pref_LastDayCheck = QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5, 123), Qt::UTC);
    p.Pref_UseQT = true;
    p.Pref_UseDrumKit = true;
    p.Pref_FirstBeatSound = 0;
    // 47 is the highest sound number used here; the load cases below show 48 being refused for the
    // first beat.
    p.Pref_OtherBeatSound = 47;
    p.Pref_LastUsedBPM = 208;
    p.Pref_NbOctave = 5;
    p.Pref_FirstMidiNote = 71;
    p.Pref_ShowNote = false;
    p.Pref_ShowKeyNumber = false;
    p.Pref_HVFont = "Noto Sans ß";
    p.Pref_HVFontSize = 14;
    p.Pref_MD_LoadMidiDeviceOnLaunch = false;
    p.Pref_MD_LastMidiDeviceUsed = 2;
    p.Pref_HVBackGroundColor = hv::RgbColor(0x123456);
    p.Pref_VibHVKeyColor = hv::RgbColor(0xABCDEF);
    p.Pref_VibHVKeyWood = 17;
    p.Pref_HVDIsplay = 1;
    p.Pref_VibFirstMidiNote = 83;
    p.Pref_VibKeyUseWoodOrColor = 1;
    p.Pref_Interface_WithBackGround = false;
    p.Pref_Interface_WithAlternate = false;
    p.Pref_Interface_Window_Background_Color = hv::RgbColor(0xFFFFFF);
    p.Pref_Interface_List_Alternate_Color = hv::RgbColor(0x000001);
    // This flag and the two octaves have no column of their own; the load derives them from the
    // first notes. They must therefore agree with the notes set above: 83 is 35 + 4 * 12, so the
    // mallet octave is 5, and 71 is 35 + 3 * 12, so the piano octave is 4. Change a note without
    // its octave and the round trip fails.
    p.Pref_MalletDisplayAsAPiano = true;
    p.HV_MalletStartingOctave = 5;
    p.HV_PianoStartingOctave = 4;
    return p;
}

TEST_F(PrefsStoreTest, SaveThenLoadGivesBackEverySetting)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Prefs saved = ChangedSettings();
    ASSERT_TRUE(PrefsStore::Save(db, saved).ok());
    db.close();

    // Loads from the reopened file, so the comparison below sees what reached the disk and not
    // what was still in memory.
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(prefs, saved);
    EXPECT_EQ(prefs.Pref_LastDayCheck, saved.Pref_LastDayCheck);
}

TEST_F(PrefsStoreTest, ASaveIntoAFileThatLostItsRowsWritesThemAgain)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    // An SQL UPDATE that matches no row still succeeds, so an ok from Save would not prove much
    // here. The reload after it shows whether the rows were really put back.
    Exec("delete from Prefs");
    Exec("delete from Interface");
    const Prefs saved = ChangedSettings();
    ASSERT_TRUE(PrefsStore::Save(db, saved).ok());
    db.close();

    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(prefs, saved);
}

TEST_F(PrefsStoreTest, ASaveThatCannotWriteIsReportedAndLeavesBothRowsAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const Prefs before = prefs;
    {
        // A second connection with the same key takes the exclusive lock, so the save on the first
        // one cannot write. It lives in its own block because it has to be gone before the next
        // launch, whose reads the lock would keep out as well.
        SettingsDatabase other;
        ASSERT_TRUE(other.open(DB_HV::DBPath(), DB::GetBDDOpen()));
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        const DbResult saved = PrefsStore::Save(db, ChangedSettings());
        EXPECT_EQ(saved.status(), DbResult::Status::Failed);
        EXPECT_FALSE(saved.message().isEmpty());
    }
    db.close();
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(prefs, before);
}

TEST_F(PrefsStoreTest, ALoadThatCannotReadATableIsFatalAndChangesNoSetting)
{
    for (const char* table : {"Prefs", "Interface"}) {
        SCOPED_TRACE(table);
        ASSERT_NO_FATAL_FAILURE(Launch());
        // Dropping a table is undone by the rollback at the end of the pass, so the second pass
        // finds Prefs in place again and loses just Interface.
        ASSERT_EQ(db.exec("SAVEPOINT one_case"), SQLITE_OK);
        Exec(qPrintable(QString("drop table ") + table));
        // Starts away from the factory values, so both a half-applied load and a reset to factory
        // values would show. With Interface dropped, Prefs can still be read, yet none of its
        // values may reach the caller's settings.
        Prefs untouched = ChangedSettings();
        const Prefs expected = untouched;
        const DbResult loaded = PrefsStore::Load(db, untouched, manager);
        EXPECT_TRUE(loaded.fatal());
        EXPECT_TRUE(loaded.message().contains(QString("no such table: ") + table))
            << loaded.message().toStdString();
        EXPECT_TRUE(loaded.message().contains(DB_HV::DBPath()));
        EXPECT_EQ(untouched, expected);
        ASSERT_EQ(db.exec("ROLLBACK TO one_case"), SQLITE_OK);
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE is what ends it.
        ASSERT_EQ(db.exec("RELEASE one_case"), SQLITE_OK);
    }
}

TEST_F(PrefsStoreTest, EveryFallbackOfTheLoadIsTheFactoryValue)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Every checked cell out of its table, every colour unreadable.
    Exec("UPDATE Prefs SET TabColor = 'x', Instrument = 0, NoteShape = 9, FontSize = 0, SelectionColor = "
         "'red', "
         "Volume = 200, FirstBeatSound = 99, OtherBeatSound = -1, NbOctave = 9, FirstMidiNote = 1, "
         "HVFontSize = -1, "
         "LastMidiDeviceUsed = NULL, HVBackGroundColor = '', HVKeyColor = '#fff', HVKeyWood = 'oak', "
         "HVDisplay = 7, "
         "VibFirstMidiNote = 2, VibKeyUseWoodOrColor = 3 WHERE Id = 1");
    // Covers both kinds of unusable colour: a text that is not in the &h form, and no value at
    // all.
    Exec("UPDATE Interface SET BackGroundColor = 'blue', AlternateColor = NULL");
    Prefs loaded;
    ASSERT_TRUE(PrefsStore::Load(db, loaded, manager).ok());
    // Compared with the factory table itself, so a changed factory value needs no edit here. The
    // cases of the next test spell their numbers out and would need one.
    const Prefs& f = hv::FactorySettings();
    EXPECT_EQ(loaded.Pref_TabColor, f.Pref_TabColor);
    EXPECT_EQ(loaded.Pref_Instrument, f.Pref_Instrument);
    EXPECT_EQ(loaded.Pref_NoteShape, f.Pref_NoteShape);
    EXPECT_EQ(loaded.Pref_NoteFontSize, f.Pref_NoteFontSize);
    EXPECT_EQ(loaded.Pref_SelectionColor, f.Pref_SelectionColor);
    EXPECT_EQ(loaded.Pref_Volume, f.Pref_Volume);
    EXPECT_EQ(loaded.Pref_FirstBeatSound, f.Pref_FirstBeatSound);
    EXPECT_EQ(loaded.Pref_OtherBeatSound, f.Pref_OtherBeatSound);
    EXPECT_EQ(loaded.Pref_NbOctave, f.Pref_NbOctave);
    EXPECT_EQ(loaded.Pref_FirstMidiNote, f.Pref_FirstMidiNote);
    EXPECT_EQ(loaded.Pref_HVFontSize, f.Pref_HVFontSize);
    EXPECT_EQ(loaded.Pref_MD_LastMidiDeviceUsed, f.Pref_MD_LastMidiDeviceUsed);
    EXPECT_EQ(loaded.Pref_HVBackGroundColor, f.Pref_HVBackGroundColor);
    EXPECT_EQ(loaded.Pref_VibHVKeyColor, f.Pref_VibHVKeyColor);
    EXPECT_EQ(loaded.Pref_VibHVKeyWood, f.Pref_VibHVKeyWood);
    EXPECT_EQ(loaded.Pref_HVDIsplay, f.Pref_HVDIsplay);
    EXPECT_EQ(loaded.Pref_VibFirstMidiNote, f.Pref_VibFirstMidiNote);
    EXPECT_EQ(loaded.Pref_VibKeyUseWoodOrColor, f.Pref_VibKeyUseWoodOrColor);
    EXPECT_EQ(loaded.Pref_Interface_Window_Background_Color, f.Pref_Interface_Window_Background_Color);
    EXPECT_EQ(loaded.Pref_Interface_List_Alternate_Color, f.Pref_Interface_List_Alternate_Color);
}

// One cell to store and the result that a load must give. The type held by the variant decides how
// the cell is bound: an int as an integer, the rest as text, so the same number can be offered
// both ways, as 128 or as "128".
struct LoadCase {
    const char* update; // sets one cell of Prefs row 1 from ?1
    QVariant stored;
    // Takes a std::function and not a plain function pointer because the colour checks capture a
    // helper of the test.
    std::function<bool(const Prefs&)> holds;
};

TEST_F(PrefsStoreTest, ValuesOutsideTheirTablesLoadAsFactoryValues)
{
    // value(i) gives a default colour for an index past the end, so a list that is too short fails
    // its check and does not read out of bounds.
    const auto colour = [](const Prefs& p, int i) { return hv::RgbValue(p.Pref_TabColor.value(i)); };
    const LoadCase cases[] = {
        {"UPDATE Prefs SET TabColor = ?1 WHERE Id = 1", "&h112233",
         [&](const Prefs& p) {
             // A list that is too short is filled from the factory colours by position: the one
             // stored colour stays first, and the thirteenth is the factory's 0x804000.
             return p.Pref_TabColor.size() == 13 && colour(p, 0) == 0x112233 && colour(p, 12) == 0x804000;
         }},
        {"UPDATE Prefs SET TabColor = ?1 WHERE Id = 1",
         "&h010101,red,,&h0000GG" + QString(",&h777777").repeated(12),
         [&](const Prefs& p) {
             // The text holds 4 + 12 = 16 entries, of which the first 13 count. Entries 1 to 3 (a
             // word, an empty entry, a bad digit) each take the factory colour of their own
             // position, so the empty one must keep its place: dropping it would shift the later
             // colours.
             return p.Pref_TabColor.size() == 13 && colour(p, 0) == 0x010101 && colour(p, 1) == 0xFF0000
                 && colour(p, 2) == 0xFF0080 && colour(p, 3) == 0xFF6FCF && colour(p, 12) == 0x777777;
         }},
        {"UPDATE Prefs SET TabColor = ?1 WHERE Id = 1", "",
         [&](const Prefs& p) { return p.Pref_TabColor.size() == 13 && colour(p, 7) == 0xFF8000; }},
        {"UPDATE Prefs SET Instrument = ?1 WHERE Id = 1", 0,
         [](const Prefs& p) { return p.Pref_Instrument == 1; }},
        {"UPDATE Prefs SET Instrument = ?1 WHERE Id = 1", 129,
         [](const Prefs& p) { return p.Pref_Instrument == 1; }},
        {"UPDATE Prefs SET Instrument = ?1 WHERE Id = 1", "twelve",
         [](const Prefs& p) { return p.Pref_Instrument == 1; }},
        {"UPDATE Prefs SET Instrument = ?1 WHERE Id = 1", "128",
         [](const Prefs& p) { return p.Pref_Instrument == 128; }},
        {"UPDATE Prefs SET Volume = ?1 WHERE Id = 1", 128,
         [](const Prefs& p) { return p.Pref_Volume == 100; }},
        {"UPDATE Prefs SET Volume = ?1 WHERE Id = 1", -1,
         [](const Prefs& p) { return p.Pref_Volume == 100; }},
        {"UPDATE Prefs SET Volume = ?1 WHERE Id = 1", 0, [](const Prefs& p) { return p.Pref_Volume == 0; }},
        {"UPDATE Prefs SET NbOctave = ?1 WHERE Id = 1", 1,
         [](const Prefs& p) { return p.Pref_NbOctave == 2; }},
        {"UPDATE Prefs SET NbOctave = ?1 WHERE Id = 1", 6,
         [](const Prefs& p) { return p.Pref_NbOctave == 2; }},
        {"UPDATE Prefs SET FirstMidiNote = ?1 WHERE Id = 1", 60,
         [](const Prefs& p) { return p.Pref_FirstMidiNote == 35 && p.HV_PianoStartingOctave == 1; }},
        {"UPDATE Prefs SET VibFirstMidiNote = ?1 WHERE Id = 1", 41,
         [](const Prefs& p) { return p.Pref_VibFirstMidiNote == 40 && !p.Pref_MalletDisplayAsAPiano; }},
        {"UPDATE Prefs SET VibFirstMidiNote = ?1 WHERE Id = 1", 59,
         [](const Prefs& p) {
             // The note alone switches the display: 40 keeps the mallet view, while 59 turns on
             // the piano view and gives octave 35 + 2 * 12, the third. The case before shows 41
             // falling back to 40.
             return p.Pref_VibFirstMidiNote == 59 && p.Pref_MalletDisplayAsAPiano
                 && p.HV_MalletStartingOctave == 3;
         }},
        {"UPDATE Prefs SET HVKeyWood = ?1 WHERE Id = 1", 18,
         [](const Prefs& p) { return p.Pref_VibHVKeyWood == 6; }},
        {"UPDATE Prefs SET HVKeyWood = ?1 WHERE Id = 1", -1,
         [](const Prefs& p) { return p.Pref_VibHVKeyWood == 6; }},
        {"UPDATE Prefs SET HVKeyWood = ?1 WHERE Id = 1", "17",
         [](const Prefs& p) { return p.Pref_VibHVKeyWood == 17; }},
        {"UPDATE Prefs SET FirstBeatSound = ?1 WHERE Id = 1", 48,
         [](const Prefs& p) { return p.Pref_FirstBeatSound == 15; }},
        {"UPDATE Prefs SET OtherBeatSound = ?1 WHERE Id = 1", -5,
         [](const Prefs& p) { return p.Pref_OtherBeatSound == 41; }},
        {"UPDATE Prefs SET HVDisplay = ?1 WHERE Id = 1", 2,
         [](const Prefs& p) { return p.Pref_HVDIsplay == 0; }},
        // Markers of another shape, keys of neither wood nor colour and labels of no size
        // would all be drawn invisible.
        {"UPDATE Prefs SET NoteShape = ?1 WHERE Id = 1", 7,
         [](const Prefs& p) { return p.Pref_NoteShape == 0; }},
        {"UPDATE Prefs SET NoteShape = ?1 WHERE Id = 1", 1,
         [](const Prefs& p) { return p.Pref_NoteShape == 1; }},
        {"UPDATE Prefs SET VibKeyUseWoodOrColor = ?1 WHERE Id = 1", 5,
         [](const Prefs& p) { return p.Pref_VibKeyUseWoodOrColor == 0; }},
        {"UPDATE Prefs SET FontSize = ?1 WHERE Id = 1", -3,
         [](const Prefs& p) { return p.Pref_NoteFontSize == 12; }},
        {"UPDATE Prefs SET HVFontSize = ?1 WHERE Id = 1", 0,
         [](const Prefs& p) { return p.Pref_HVFontSize == 11; }},
        {"UPDATE Prefs SET HVFontSize = ?1 WHERE Id = 1", 30,
         [](const Prefs& p) { return p.Pref_HVFontSize == 30; }},
        {"UPDATE Prefs SET SelectionColor = ?1 WHERE Id = 1", "#FF0000",
         [](const Prefs& p) { return hv::RgbValue(p.Pref_SelectionColor) == 0xFA0000; }},
        {"UPDATE Prefs SET LastDayCheck = ?1 WHERE Id = 1", "0000-00-00 00:00:00",
         [](const Prefs& p) { return !p.Pref_LastDayCheck.isValid(); }},
        {"UPDATE Prefs SET UseQT = ?1 WHERE Id = 1", "true", [](const Prefs& p) { return p.Pref_UseQT; }},
        {"UPDATE Prefs SET UseDrumKit = ?1 WHERE Id = 1", "0",
         [](const Prefs& p) { return !p.Pref_UseDrumKit; }},
    };
    ASSERT_NO_FATAL_FAILURE(Launch());
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.update) + " <- " + c.stored.toString().toStdString());
        // The cases share one launch. Each is undone before the next, so a cell changed by one
        // case cannot decide the result of another.
        ASSERT_EQ(db.exec("SAVEPOINT one_case"), SQLITE_OK);
        // The number literals in the table arrive as Int and are widened to the 64-bit integer
        // that is bound; texts such as "twelve" go in unchanged.
        if (c.stored.typeId() == QMetaType::Int)
            SetCell(c.update, qint64{c.stored.toInt()});
        else
            SetCell(c.update, c.stored.toString());
        // A fresh object for each case, so no value can be left over from an earlier load.
        Prefs loaded;
        ASSERT_TRUE(PrefsStore::Load(db, loaded, manager).ok());
        EXPECT_TRUE(c.holds(loaded));
        ASSERT_EQ(db.exec("ROLLBACK TO one_case"), SQLITE_OK);
        ASSERT_EQ(db.exec("RELEASE one_case"), SQLITE_OK);
    }
}

TEST(ColourText, EveryColourRoundTripsAndOtherTextsAreRejected)
{
    // The step moves the three channels by 1, 3 and 5 at once (0x000000, 0x010305, 0x02060A and so
    // on), which tries 254 colours across the range and not all 16 million.
    for (std::uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 0x010305) {
        const QString text = hv::ColourToText(hv::RgbColor(rgb));
        // The comma separates the colours of TabColor, so a colour text containing one would be
        // read back as two entries.
        ASSERT_FALSE(text.contains(',')) << text.toStdString();
        ASSERT_EQ(hv::RgbValue(hv::ColourFromText(text).value()), rgb) << text.toStdString();
    }
    // Written with capital digits, though small ones are read too, as the last text of the loop
    // below shows.
    EXPECT_EQ(hv::ColourToText(hv::RgbColor(0xD3EBFC)), "&hD3EBFC");
    // Eight digits carry an alpha first, which is ignored.
    for (const char* withAlpha : {"&hFFD3EBFC", "&h00D3EBFC", "&h7fd3ebfc"})
        EXPECT_EQ(hv::RgbValue(hv::ColourFromText(withAlpha).value()), 0xD3EBFCu) << withAlpha;
    // Just six or eight digits pass; 0, 5, 7 and 9 are tried here. "&h+3EBFC" has the right
    // length, but its sign, which number parsers often accept, must be refused. The last text has
    // its bad digit after an alpha, so the eight-digit form is checked to its end.
    for (const char* bad :
         {"", "&h", "&h12345", "&h1234567", "D3EBFC", "&hD3EBFG", "&h+3EBFC", "&h123456789", "&hFFD3EBFG"})
        EXPECT_FALSE(hv::ColourFromText(bad).has_value()) << bad;
}

} // namespace
