// Harmovia entry point: answers the command line, starts what must start before Qt, then hands
// control to the application object, which builds its windows' shell and menu commands and
// opens its first main window.
#include "app/App.h"
#include "app/CommandLine.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFontHeadStart.h"
#include "update/UpdateSiteRoot.h"

#include <csignal>
#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    // --help, --version and wrong arguments are answered before anything else starts.
    if (const std::optional<int> status = hv::AnswerCommandLine(argc, argv))
        return *status;
    // Before any library starts a thread: never start a JACK server behind the user's back,
    // and let the sound server list the audio client by the application's name.
    setenv("JACK_NO_START_SERVER", "1", 1);
    // libjack writes its requests to the server's socket with plain write(): a server that went
    // away between two requests ended the process by SIGPIPE, with no word. A broken pipe is an
    // error each writer already handles (libjack then takes the server for gone).
    std::signal(SIGPIPE, SIG_IGN);
    // (FluidSynth names its PulseAudio client itself; only an override property replaces it.)
    setenv("PULSE_PROP_OVERRIDE_application.name", "Harmovia", 0);
    App::NoSessionBusLaunch();
    // The longest part of being able to sound, begun before Qt and the X connection: the font's
    // headers now, its samples once the window's first frame is painted. Read at once beside the
    // window's start, the sample threads held up the window and the sound alike on a quiet
    // machine (window 77 -> 276 ms, able to sound 233 -> 295 ms; docs/performance.md).
    hv::StartSoundFontLoad(SoundEngine::FindSoundFont(), hv::ReadSamples::WhenAsked);
    // The settings file's key is prepared while Qt, the pictures and the sound start.
    App::PrepareSettingsKey();
    hv::LaunchArguments launch(argc, argv);
    App app(launch.argc(), launch.argv());
    app.BuildWindowsAndCommands(UpdateSiteRoot());
    return app.Run();
}
