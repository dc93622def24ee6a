// The engine's audio output, chosen at the load's end (JACK through the process's client, the
// sound server through a stream of the synthesiser's own, FluidSynth's ALSA driver, or none, and
// why), the caller's own Render offline, and the clock as the outputs step it.
#include "sound/AlsaDevices.h"
#include "sound/JackClient.h"
#include "sound/ServerStreamOutput.h"
#include "sound/SoundEngine.h"
#include "sound/SoundStrings.h"

#include <algorithm>
#include <fluidsynth.h>

namespace {

bool DriverCompiledIn(fluid_settings_t* settings, const char* name)
{
    struct Probe {
        const char* wanted;
        bool found;
    } probe{name, false};
    fluid_settings_foreach_option(settings, "audio.driver", &probe,
                                  [](void* data, const char*, const char* option) {
                                      auto* p = static_cast<Probe*>(data);
                                      if (qstrcmp(p->wanted, option) == 0)
                                          p->found = true;
                                  });
    return probe.found;
}

} // namespace

JackClient& SoundEngine::Jack()
{
    if (!jack_)
        jack_ = std::make_unique<JackClient>(QStringLiteral("Harmovia"));
    return *jack_;
}

bool SoundEngine::OpenJackAudio(OutputOpened& opened)
{
    // The client opened at the start when a server answered; the loader thread uses only that
    // one (a QObject of the caller's thread).
    if (!(jack_ && jack_->IsOpen()))
        return false;
    JackClient& jack = *jack_;
    // The synthesiser renders at the server's rate: made anew (before it plays) when the two differ.
    if (jack.SampleRate() > 0 && jack.SampleRate() != sampleRate_) {
        fluid_settings_setnum(settings_.get(), "synth.sample-rate", jack.SampleRate());
        CreateSynth();
        LoadSoundFont();
    }
    if (!jack.StartAudio(&SynthRender::RenderInto, &render_))
        return false;
    connect(&jack, &JackClient::serverGone, this, [this] {
        silentClock_.Start(sampleRate_);
        emit serverNotice(SoundStrings::kServerGone());
    });
    connect(&jack, &JackClient::serverBack, this, [this] {
        silentClock_.Stop();
        emit serverBack();
    });
    if (jack.PlaybackConnections() == 0)
        opened.silentReason = SoundStrings::kNoPlaybackPort();
    return true;
}

void SoundEngine::TakeOutput(const OutputOpened& opened)
{
    driverName_ = opened.driverName;
    silentReason_ = opened.silentReason;
    periodSize_ = opened.periodSize;
    periods_ = opened.periods;
}

SoundEngine::OutputOpened SoundEngine::OpenAudio(bool jackAnswered)
{
    // A JACK server that answered takes the synthesiser, whatever else runs (a studio bridges
    // its desktop's sound server into JACK): our own client plays it, so that one client holds
    // both the audio outputs and the MIDI input. Then the desktop's sound server (a PipeWire
    // node of our own, or PulseAudio's protocol), then ALSA: FluidSynth's own default ("alsa") fails
    // where there is no sound card.
    OutputOpened opened;
    if (OpenJackAudio(opened)) {
        opened.driverName = QStringLiteral("jack");
        return opened;
    }
    if (stream_.Open(sampleRate_)) {
        opened.driverName = stream_.OnPipeWire() ? QStringLiteral("pipewire") : QStringLiteral("pulseaudio");
        opened.periodSize = SynthServerStream::kShortestRequest;
        opened.periods = SynthServerStream::kShortestFrames / SynthServerStream::kShortestRequest;
        return opened;
    }
    // JACK late to answer, and no sound server: JACK is the output left (ALSA's device is
    // JACK's while it runs). A server waiting out a dead client's time-out answers in seconds.
    if (!jackAnswered && jack_ && jack_->WaitUntilOpened() && OpenJackAudio(opened)) {
        opened.driverName = QStringLiteral("jack");
        return opened;
    }
    if (DriverCompiledIn(settings_.get(), "alsa") && hv::AlsaPlaybackPresent()
        && fluid_settings_setstr(settings_.get(), "audio.driver", "alsa") == FLUID_OK) {
        fluid_settings_setint(settings_.get(), "audio.period-size", kPeriodSize);
        fluid_settings_setint(settings_.get(), "audio.periods", kPeriods);
        driver_.reset(new_fluid_audio_driver(settings_.get(), synth_.get()));
        if (driver_) {
            opened.driverName = QStringLiteral("alsa");
            fluid_settings_getint(settings_.get(), "audio.period-size", &opened.periodSize);
            fluid_settings_getint(settings_.get(), "audio.periods", &opened.periods);
            return opened;
        }
    }
    opened.silentReason = SoundStrings::kNoAudioDevice();
    return opened;
}

std::int64_t SoundEngine::ClockOffsetFrames() const
{
    return stream_.ClockOffsetFrames();
}

void SoundEngine::Wake()
{
    if (ServerStreamOutput* output = stream_.Live())
        output->Wake();
}

void SoundEngine::KeepAwakeUntil(unsigned int tick)
{
    render_.KeepAwakeUntil(tick);
    if (ServerStreamOutput* output = stream_.Live())
        output->WakePlacedAhead();
}

bool SoundEngine::WaitsOnServer() const
{
    // At launch the loader waits for it; after a server loss the return is opened alone.
    return jack_ && jack_->IsWaitingOnServer();
}

double SoundEngine::PeriodMs() const
{
    // Under JACK the server's buffer size decides, not ours. The output is the loader's until
    // the load has ended.
    if (!IsReady() || !(driver_ || stream_.IsOpen()) || sampleRate_ <= 0
        || driverName_ == QLatin1String("jack"))
        return 0.0;
    // The sound server's stream grows its buffer when it runs dry.
    if (stream_.IsOpen())
        return 1000.0 * stream_.BufferFrames() / sampleRate_;
    return 1000.0 * periodSize_ * periods_ / sampleRate_;
}

double SoundEngine::ClockStepMs() const
{
    if (sampleRate_ <= 0)
        return 0.0;
    // Our own outputs' periods are known; JACK's cycle and a caller's Render are as last seen.
    // The sound server asks for the whole buffer at once when its stream starts or is uncorked.
    if (ServerStreamOutput* output = stream_.Live())
        return 1000.0 * output->BufferFrames() / sampleRate_;
    const int frames = driver_ ? periodSize_ : render_.LastFramesAtOnce();
    return 1000.0 * frames / sampleRate_;
}

bool SoundEngine::IsAudible() const
{
    return silentReason_.isEmpty();
}

QString SoundEngine::SilentReason() const
{
    return silentReason_;
}

void SoundEngine::Render(float* interleavedStereo, int frames)
{
    if (frames <= 0)
        return;
    render_.RenderedAtOnce(frames);
    // The loading thread renders the level measurement on the synthesiser meanwhile.
    if (!Ready()) {
        std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
        return;
    }
    fluid_synth_write_float(synth_.get(), frames, interleavedStereo, 0, 2, interleavedStereo, 1, 2);
}
