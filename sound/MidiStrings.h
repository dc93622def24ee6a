// Texts of MIDI input: status texts of the result codes, the device bar, the source list
// window and the preferences check box. Names keep their historic spellings.
#pragma once

#include "platform/Texts.h"

namespace MidiStrings {
HV_TEXT(MidiStrings, MD_NoDevice, "No Midi device found")
HV_TEXT(MidiStrings, MD_DeviceReady, "Device Ready")
HV_TEXT(MidiStrings, MD_Midi_Device_Name, "Midi Device")
HV_TEXT(MidiStrings, MD_Name, "Name")
HV_TEXT(MidiStrings, MD_Interface, "Interface")
HV_TEXT(MidiStrings, MD_Input, "Input")
HV_TEXT(MidiStrings, MD_Ouput, "Output")
HV_TEXT(MidiStrings, MD_Midi_Device_Names, "Midi Devices")
HV_TEXT(MidiStrings, MD_NoErr, "No error")
HV_TEXT(MidiStrings, MD_NotInitialized, "Not initialized")
HV_TEXT(MidiStrings, MD_InfoDevice_Not_Found, "")
HV_TEXT(MidiStrings, MD_UnableToReitinialise, "Unable to reitinialise")
HV_TEXT(MidiStrings, MD_MacMidiClientNotInitialised, "MidiClient Not Initialised")
HV_TEXT(MidiStrings, MD_MacMidiPortNotInitialised, "MidiPort Not Initialised")
HV_TEXT(MidiStrings, MD_MacMidiPortOpenFailed, "MidiPort Open Failed")
HV_TEXT(MidiStrings, MD_MacMidiPortConnectSourceFailed, "MidiPort ConnectSource Failed")
HV_TEXT(MidiStrings, MD_WaitingForSource, "Waiting for the device")
HV_TEXT(MidiStrings, MD_Reset, "Reset")
HV_TEXT(MidiStrings, MD_WinMidiInputError, "WinMidiInput Error")
HV_TEXT(MidiStrings, MD_InitMidi, "Init Midi on startup")
HV_TEXT(MidiStrings, MD_SoundOn, "Midi sound on")
HV_TEXT(MidiStrings, MD_SoundOff, "Midi sound off")
} // namespace MidiStrings
