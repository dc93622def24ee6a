// The playable file types: the table as the dialogs are given it, the filter string, and which
// files the player admits.
#include "practice/AudioFiles.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(AudioFiles, FilterNamesEveryTypeInTableOrder)
{
    const QString all = AudioFiles::All();
    EXPECT_EQ(all.size(), 168);
    EXPECT_TRUE(all.endsWith(u';'));
    const QStringList names = all.split(u';', Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), AudioFiles::kTypeCount);
    for (int i = 0; i < AudioFiles::kTypeCount; ++i)
        EXPECT_EQ(names[i], QLatin1String(AudioFiles::Types()[size_t(i)].Name)) << i;
    EXPECT_TRUE(names.contains(QStringLiteral("audio/mid")));
    EXPECT_TRUE(names.contains(QStringLiteral("audio/midi")));
    EXPECT_EQ(names.last(), QStringLiteral("flv"));
}

TEST(AudioFiles, TypesKeepTheirOddValues)
{
    struct Case {
        int row;
        const char* name;
        const char* extensions;
        const char* macType;
        const char* creator;
    };
    const Case cases[] = {
        {0, "audio/mp3", ".mp3;.swa", "Mp3 ", "TVOD"},
        {3, "video/flc", ".flc;.fli;.cel", "FLI ", "TVOD"},
        {8, "audio/m4a", ".m4a", "M4A ", "hook"},
        {9, "audio/x-wav", ".wav;.bwf", ".WAV", "TVOD"},
        {11, "video/avi", ".avi;.vfw;.avi", "VfW ", "TVOD"},
        {14, "flv", ".flv", "Video Flash", ""},
    };
    for (const Case& c : cases) {
        const AudioFiles::FileType& t = AudioFiles::Types()[size_t(c.row)];
        EXPECT_STREQ(t.Name, c.name);
        EXPECT_STREQ(t.Extensions, c.extensions);
        EXPECT_STREQ(t.MacType, c.macType);
        EXPECT_STREQ(t.MacCreator, c.creator);
    }
    const auto& types = AudioFiles::Types();
    // Pairs that share their lists, and the MPEG list that lacks only ".mpe".
    EXPECT_STREQ(types[6].Extensions, types[7].Extensions);
    EXPECT_STREQ(types[10].Extensions, types[13].Extensions);
    EXPECT_EQ(QString::fromLatin1(types[2].Extensions), QStringLiteral(".mpe;") + QLatin1String(types[12].Extensions));
}

TEST(AudioFiles, AdmitsFilesByTheTypesExtensions)
{
    struct Case {
        const char* name;
        bool playable;
        bool midi;
    };
    const Case cases[] = {
        {"song.mp3", true, false},      {"SONG.WAV", true, false},   {"take.aif", true, false},
        {"clip.mov", true, false},      {"tune.mid", true, true},    {"karaoke.KAR", true, true},
        {"tune.smf", true, true},       {"notes.txt", false, false}, {"noextension", false, false},
        {"archive.mp3.zip", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioFiles::IsPlayable(QString::fromLatin1(c.name)), c.playable) << c.name;
        EXPECT_EQ(AudioFiles::IsMidi(QString::fromLatin1(c.name)), c.midi) << c.name;
    }
}

TEST(AudioFiles, DialogFilterAdmitsAllTypesFirstThenEachType)
{
    const QStringList filters = AudioFiles::DialogFilters(AudioFiles::All());
    ASSERT_EQ(filters.size(), 1 + AudioFiles::kTypeCount);
    EXPECT_TRUE(filters[0].startsWith(AudioFiles::kPlayableFiles() + QStringLiteral(" (*.mp3 *.swa *.moov")));
    // Each extension once in the first entry, though several types share it.
    const QStringList patterns = filters[0].section(u'(', 1).chopped(1).split(u' ');
    EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size());
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.kar")));
    EXPECT_EQ(filters[12], QStringLiteral("video/avi (*.avi *.vfw)"));
    EXPECT_EQ(filters[15], QStringLiteral("flv (*.flv)"));
}

} // namespace
