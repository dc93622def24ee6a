// The one lookup for user-visible texts. Each text has a key "Module.kName" and an English
// default; a translation table can replace the default later without touching the callers.
#pragma once

#include <QHash>
#include <QString>

namespace hv {

class Texts {
public:
    // The translation of key if one is loaded, else englishDefault (UTF-8), exactly as given.
    static QString get(const char* key, const char* englishDefault);

    // Replaces the loaded translations (key "Module.kName" -> text).
    static void setTranslations(QHash<QString, QString> translations);
};

} // namespace hv

// Declares a text accessor inside a module's namespace:
//   namespace MidiStrings { HV_TEXT(MidiStrings, kDeviceReady, "Device Ready") }
// gives MidiStrings::kDeviceReady(), looked up under "MidiStrings.kDeviceReady".
#define HV_TEXT(Module, Name, EnglishDefault)                                                                \
    inline QString Name()                                                                                    \
    {                                                                                                        \
        return ::hv::Texts::get(#Module "." #Name, EnglishDefault);                                          \
    }
