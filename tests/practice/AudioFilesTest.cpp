// The playable file types: the table as the dialogs are given it, the filter string, the
// dialog's entries by family, and which files the player admits.
#include "practice/AudioFiles.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The filter string is checked from both sides: its exact length and last character first, then
// its parts against the table row by row. Adding, removing or renaming a type changes the length,
// so the number below has to move with the table.
TEST(AudioFiles, FilterNamesEveryTypeInTableOrder)
{
    const QString all = AudioFiles::All();
    EXPECT_EQ(all.size(), 189);
    EXPECT_TRUE(all.endsWith(u';'));
    // Every name is followed by a semicolon, the last one too, so a plain split would end in an
    // empty part and count one more than the table has rows. Skipping empty parts keeps the count
    // equal.
    const QStringList names = all.split(u';', Qt::SkipEmptyParts);
    // Stops the test on a wrong count, because the loop and the lookups by position after it index
    // the list without a check of their own.
    ASSERT_EQ(names.size(), AudioFiles::kTypeCount);
    for (int i = 0; i < AudioFiles::kTypeCount; ++i)
        EXPECT_EQ(names[i], QLatin1String(AudioFiles::Types()[size_t(i)].Name)) << i;
    // On a list this asks for a whole element. On the joined string "audio/mid" would also be
    // found inside "audio/midi", and a lost row would go unnoticed.
    EXPECT_TRUE(names.contains(QStringLiteral("audio/mid")));
    EXPECT_TRUE(names.contains(QStringLiteral("audio/midi")));
    EXPECT_EQ(names[14], QStringLiteral("flv"));
    EXPECT_EQ(names.last(), QStringLiteral("audio/flac"));
}

// Pins rows by position, so a row inserted before one of them fails here even when its own values
// are right.
TEST(AudioFiles, TypesKeepTheirOddValues)
{
    struct Case {
        int row;
        const char* name;
        const char* extensions;
        const char* macType;
        const char* creator;
    };
    // Odd spellings count as values: row 11 lists ".avi" twice, row 14 has a type longer than four
    // characters, and rows 15 and 16 have empty strings, which the comparison tells apart from
    // null pointers.
    const Case cases[] = {
        {0, "audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD"},
        {3, "video/flc", ".flc;.fli;.cel", "FLI ", "TVOD"},
        {8, "audio/m4a", ".m4a", "M4A ", "hook"},
        {9, "audio/x-wav", ".wav;.bwf", ".WAV", "TVOD"},
        {11, "video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {14, "flv", ".flv", "Video Flash", ""},
        {15, "audio/ogg", ".ogg;.oga;.opus", "", ""},
        {16, "audio/flac", ".flac", "", ""},
    };
    for (const Case& c : cases) {
        const AudioFiles::FileType& t = AudioFiles::Types()[size_t(c.row)];
        // Compares the characters; a plain equality check on two char pointers would compare
        // addresses.
        EXPECT_STREQ(t.Name, c.name);
        EXPECT_STREQ(t.Extensions, c.extensions);
        EXPECT_STREQ(t.MacType, c.macType);
        EXPECT_STREQ(t.MacCreator, c.creator);
    }
    const auto& types = AudioFiles::Types();
    // Pairs that share their lists, and the MPEG list that lacks only ".mpe".
    EXPECT_STREQ(types[6].Extensions, types[7].Extensions);
    EXPECT_STREQ(types[10].Extensions, types[13].Extensions);
    // The order counts as well: row 2 must be ".mpe;" followed by row 12's list exactly as it
    // stands.
    EXPECT_EQ(QString::fromLatin1(types[2].Extensions),
              QStringLiteral(".mpe;") + QLatin1String(types[12].Extensions));
}

// Being listed in the table is not enough to play: ".flc" stands in row 3, yet "spin.flc" is
// refused. Case is ignored, and only the last extension decides, so "archive.mp3.zip" is judged by
// ".zip".
TEST(AudioFiles, AdmitsFilesByTheTypesExtensions)
{
    struct Case {
        const char* name;
        bool playable;
        bool midi;
    };
    const Case cases[] = {
        {"song.mp3", true, false},
        {"SONG.WAV", true, false},
        {"take.aif", true, false},
        {"clip.mov", true, false},
        {"tune.mid", true, true},
        {"karaoke.KAR", true, true},
        {"tune.smf", true, true},
        {"notes.txt", false, false},
        {"noextension", false, false},
        {"archive.mp3.zip", false, false},
        {"take.ogg", true, false},
        {"take.OGA", true, false},
        {"voice.opus", true, false},
        {"master.flac", true, false},
        {"clip.mp4", true, false},
        // Subtitles, playlists and animations hold no sound.
        {"lyrics.ass", false, false},
        {"radio.asx", false, false},
        {"list.wax", false, false},
        {"spin.flc", false, false},
        {"spin.fli", false, false},
        // MPEG audio plays; MPEG program and video streams do not.
        {"take.mp2", true, false},
        {"take.MPA", true, false},
        {"movie.mpg", false, false},
        {"movie.mpeg", false, false},
        {"picture.m1v", false, false},
    };
    for (const Case& c : cases) {
        // Both questions are put to every name, so a MIDI file must count as playable too, and a
        // refused file must not pass as MIDI.
        EXPECT_EQ(AudioFiles::IsPlayable(QString::fromLatin1(c.name)), c.playable) << c.name;
        EXPECT_EQ(AudioFiles::IsMidi(QString::fromLatin1(c.name)), c.midi) << c.name;
    }
}

TEST(AudioFiles, DialogOffersAudioAndMidiFirstThenEachFamilyThenAllFiles)
{
    const QStringList filters = AudioFiles::DialogFilters(AudioFiles::All());
    // The families have an order of their own: FLAC, the table's last row, comes fifth. An
    // extension the table repeats is offered once, so row 11's ".avi;.vfw;.avi" becomes "*.avi
    // *.vfw".
    const QStringList expected{
        QStringLiteral("MIDI files (*.mid *.midi *.kar *.smf)"),
        QStringLiteral("MP3 files (*.mp3 *.swa)"),
        QStringLiteral("WAV files (*.wav *.bwf)"),
        QStringLiteral("AIFF files (*.aiff *.aif *.aifc *.cdda)"),
        QStringLiteral("FLAC files (*.flac)"),
        QStringLiteral("Ogg Vorbis and Opus files (*.ogg *.oga *.opus)"),
        QStringLiteral("MPEG-4 audio files (*.m4a)"),
        QStringLiteral("Windows Media files (*.wmv *.wma *.wm *.asf)"),
        QStringLiteral("MPEG audio files (*.m1a *.mp2 *.mpa)"),
        QStringLiteral("MPEG-4 video files (*.mp4)"),
        QStringLiteral("QuickTime movies (*.moov *.mov *.qt *.mqv)"),
        QStringLiteral("AVI files (*.avi *.vfw)"),
        QStringLiteral("Flash video files (*.flv)"),
    };
    // The combined entry, the 13 families and the entry for all files make 15.
    ASSERT_EQ(filters.size(), 1 + expected.size() + 1);
    EXPECT_EQ(filters.mid(1, expected.size()), expected);
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));

    // The first entry admits every family's patterns, each once, MIDI first.
    EXPECT_TRUE(
        filters[0].startsWith(QStringLiteral("Audio and MIDI files (*.mid *.midi *.kar *.smf *.mp3 ")));
    // Takes what follows the first bracket, drops the closing one and splits at the blanks: "FLAC
    // files (*.flac)" gives "*.flac". The star stays on and is cut off before the playable check
    // further down.
    const QStringList patterns = filters[0].section(u'(', 1).chopped(1).split(u' ');
    // A set drops duplicates, so equal sizes mean that no pattern occurs twice.
    EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size());
    QStringList fromFamilies;
    for (const QString& entry : expected)
        fromFamilies += entry.section(u'(', 1).chopped(1).split(u' ');
    // Compared as sets, this fails on a pattern missing from either side but leaves the order
    // open.
    EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()),
              QSet<QString>(fromFamilies.begin(), fromFamilies.end()));
    // Every entry's patterns are the playable ones: a file that matches one plays.
    for (const QString& pattern : patterns)
        EXPECT_TRUE(AudioFiles::IsPlayable(QStringLiteral("x") + pattern.mid(1))) << pattern.toStdString();

    // A filter string naming only some types offers only their families.
    EXPECT_EQ(AudioFiles::DialogFilters(QStringLiteral("audio/mid;audio/flac;")),
              (QStringList{QStringLiteral("Audio and MIDI files (*.mid *.midi *.kar *.smf *.flac)"),
                           QStringLiteral("MIDI files (*.mid *.midi *.kar *.smf)"),
                           QStringLiteral("FLAC files (*.flac)"), QStringLiteral("All files (*)")}));
}

} // namespace
