/*
 * Forwards kit setup and previews to the kit_ object; a preview passes velocity before key,
 * reversing its own parameters.
 */
#include "prefs/PrefServices.h"
#include "sound/DrumKitMidi.h"

void DrumKitVoice::InitStandardMetro()
{
    kit_.InitStandardMetro();
}

void DrumKitVoice::InitMacDrumKit()
{
    kit_.InitMacDrumKit();
}

void DrumKitVoice::ApplyAppSettings()
{
    kit_.ApplyAppSettings();
}

void DrumKitVoice::PlayPreview(int percussionKey, int velocity)
{
    kit_.PlayNote(false, velocity, percussionKey);
}
