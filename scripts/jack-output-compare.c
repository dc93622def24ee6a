// The note source and the recorders of scripts/jack-output-compare.sh, three JACK clients in one
// process on the server JACK_DEFAULT_SERVER names:
// - HVNotes, MIDI output "out": a bank and program change on channel 0, then NOTES note-ons on
//   channel 0, APART ms apart, each with its note-off HOLD ms later, written from its process
//   callback at their exact frame times;
// - HVListen1 and HVListen2, audio inputs "left" and "right": each records what reaches it into
//   memory, one synthesiser each, so that a synthesiser that is late holds up the recording of
//   its own output only (a client waits for those that feed it).
// It starts once every port is connected (the script connects them). At the end it prints, for
// each recorder, one line of key=value pairs over the time a note should sound (from 10 ms after
// its note-on to its note-off):
// - silent: whole periods exactly zero on both channels; unheard: periods its recorder did not
//   record (not run in that cycle); gaps: runs of periods of either kind, and the longest;
// - the onset latency of each note, in ms from the note-on's frame (median and worst): the
//   first sample, from the start of the cycle that carried the note-on, above 1.5 times the
//   loudest of the two periods before that cycle, which the previous note's reverb still fills
//   (the first non-zero sample where they were silent). A synthesiser that applies a cycle's
//   events at its start sounds up to a period before the note-on's frame: negative. Notes whose
//   onset or the two periods before it were not all recorded are counted apart;
// then one line "alike": how alike the two recordings sound (see Alike).
// With STOP_PID, two faults that the figures must show, each in the middle of every tenth note:
// the process with that PID (the second recorder's synthesiser) stopped for 50 ms (SIGSTOP, then
// SIGCONT), and, three notes before, the second recorder's inputs disconnected for 50 ms.
// HV_OUTPUT_KEEP=PREFIX keeps the recordings (see Keep).
// Usage: jack-output-compare-client NOTES APART_MS HOLD_MS PROGRAM [STOP_PID]
//   cc -O2 -o jack-output-compare-client scripts/jack-output-compare.c -ljack -lm
#define _GNU_SOURCE
#include <jack/jack.h>
#include <jack/midiport.h>
#include <math.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { kPeriod = 128, kMaxEvents = 4096, kRecorders = 2 };

struct Event {
    long frame; // from the source's first cycle
    unsigned char data[3];
    int size;
    int note; // index of the note it starts or ends, -1 for none
    int on;
};

static struct Event events[kMaxEvents];
static int eventCount;
static long sentOn[kMaxEvents], sentOff[kMaxEvents]; // frames they were written at
static int nextEvent;

static jack_client_t* source;
static jack_port_t* out;
static atomic_int go;
static atomic_long startFrame = -1; // the server's frame time of the source's first cycle
static atomic_long sourceDone; // frames the source has passed, from its first cycle

struct Recorder {
    const char* name;
    jack_client_t* client;
    jack_port_t* left;
    jack_port_t* right;
    float* l;
    float* r;
    unsigned char* heard; // a period was recorded
};

static struct Recorder recorders[kRecorders] = {{.name = "HVListen1"}, {.name = "HVListen2"}};
static long totalFrames;
static int sampleRate;

static int SourceProcess(jack_nframes_t frames, void* arg)
{
    (void)arg;
    void* buffer = jack_port_get_buffer(out, frames);
    jack_midi_clear_buffer(buffer);
    const long now = (long)jack_last_frame_time(source);
    long start = atomic_load(&startFrame);
    if (start < 0) {
        if (!atomic_load(&go))
            return 0;
        start = now;
        atomic_store(&startFrame, start);
    }
    const long at = now - start;
    // An event whose frame a missed cycle passed goes at this cycle's start.
    while (nextEvent < eventCount && events[nextEvent].frame < at + (long)frames) {
        const struct Event* e = &events[nextEvent];
        const long offset = e->frame > at ? e->frame - at : 0;
        if (jack_midi_event_write(buffer, (jack_nframes_t)offset, e->data, (size_t)e->size) != 0)
            break; // the buffer is full: the rest in the next cycle
        if (e->note >= 0)
            (e->on ? sentOn : sentOff)[e->note] = at + offset;
        ++nextEvent;
    }
    atomic_store(&sourceDone, at + (long)frames);
    return 0;
}

static int RecorderProcess(jack_nframes_t frames, void* arg)
{
    struct Recorder* rec = arg;
    const float* left = jack_port_get_buffer(rec->left, frames);
    const float* right = jack_port_get_buffer(rec->right, frames);
    const long start = atomic_load(&startFrame);
    if (start < 0)
        return 0;
    const long at = (long)jack_last_frame_time(rec->client) - start;
    if (at < 0 || at + (long)frames > totalFrames)
        return 0;
    memcpy(rec->l + at, left, frames * sizeof(float));
    memcpy(rec->r + at, right, frames * sizeof(float));
    for (long p = at / kPeriod; p < (at + (long)frames) / kPeriod; ++p)
        rec->heard[p] = 1;
    return 0;
}

static void Add(long frame, unsigned char status, unsigned char d1, unsigned char d2, int size, int note,
                int on)
{
    struct Event* e = &events[eventCount++];
    e->frame = frame;
    e->data[0] = status;
    e->data[1] = d1;
    e->data[2] = d2;
    e->size = size;
    e->note = note;
    e->on = on;
}

static int ByFrame(const void* a, const void* b)
{
    const struct Event *x = a, *y = b;
    if (x->frame != y->frame)
        return (x->frame > y->frame) - (x->frame < y->frame);
    return (x->on > y->on) - (x->on < y->on); // a note-off before a note-on at the same frame
}

static int ByValue(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double Seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int Silent(const struct Recorder* rec, long p)
{
    for (long i = p * kPeriod; i < (p + 1) * kPeriod; ++i) {
        if (rec->l[i] != 0.0f || rec->r[i] != 0.0f)
            return 0;
    }
    return 1;
}

static float Peak(const struct Recorder* rec, long from, long to)
{
    float peak = 0.0f;
    for (long i = from < 0 ? 0 : from; i < to && i < totalFrames; ++i) {
        peak = fmaxf(peak, fabsf(rec->l[i]));
        peak = fmaxf(peak, fabsf(rec->r[i]));
    }
    return peak;
}

static void Report(const struct Recorder* rec, int notes, long lateFrames)
{
    long periods = 0, silent = 0, gaps = 0, longest = 0, unheard = 0, run = 0, noOnset = 0, onsetUnheard = 0;
    double* latencies = calloc((size_t)notes, sizeof(double));
    int measured = 0;
    for (int k = 0; k < notes; ++k) {
        const long on = sentOn[k], off = sentOff[k];
        run = 0;
        for (long p = (on + lateFrames + kPeriod - 1) / kPeriod; (p + 1) * kPeriod <= off; ++p) {
            ++periods;
            // A gap: periods in a row in which nothing came, exact silence or no recording.
            const int none = !rec->heard[p] || Silent(rec, p);
            if (!rec->heard[p])
                ++unheard;
            else if (none)
                ++silent;
            if (!none) {
                run = 0;
                continue;
            }
            if (run++ == 0)
                ++gaps;
            if (run > longest)
                longest = run;
        }
        // A note whose onset or the two periods before it were not all recorded has no latency.
        const long cycle = on - on % kPeriod;
        int recorded = 1;
        for (long p = cycle / kPeriod - 2; p < cycle / kPeriod + 1; ++p)
            recorded = recorded && p >= 0 && rec->heard[p];
        const float threshold = 1.5f * Peak(rec, cycle - 2 * kPeriod, cycle) + 1e-6f;
        long onset = -1;
        for (long i = cycle; recorded && i < cycle + sampleRate / 10 && i < totalFrames; ++i) {
            if (i % kPeriod == 0 && !rec->heard[i / kPeriod]) {
                recorded = 0;
            } else if (fabsf(rec->l[i]) > threshold || fabsf(rec->r[i]) > threshold) {
                onset = i;
                break;
            }
        }
        if (!recorded)
            ++onsetUnheard;
        else if (onset < 0)
            ++noOnset;
        else
            latencies[measured++] = (double)(onset - on) * 1000.0 / sampleRate;
    }
    qsort(latencies, (size_t)measured, sizeof(double), ByValue);
    printf("%s periods=%ld silent=%ld gaps=%ld longest_ms=%.1f unheard=%ld latency_median_ms=%.2f "
           "latency_worst_ms=%.2f no_onset=%ld onset_unheard=%ld\n",
           rec->name, periods, silent, gaps, (double)longest * kPeriod * 1000.0 / sampleRate, unheard,
           measured ? latencies[measured / 2] : -1.0, measured ? latencies[measured - 1] : -1.0, noOnset,
           onsetUnheard);
    free(latencies);
}

// Each recording as PREFIX-NAME.raw (stereo 32-bit float, from the source's first cycle) and the
// notes' frames, on and off, as PREFIX-notes.txt.
static void Keep(const char* prefix, int notes)
{
    char path[4096];
    for (int i = 0; i < kRecorders; ++i) {
        snprintf(path, sizeof path, "%s-%s.raw", prefix, recorders[i].name);
        FILE* f = fopen(path, "wb");
        if (!f)
            continue;
        for (long k = 0; k < totalFrames; ++k) {
            const float frame[2] = {recorders[i].l[k], recorders[i].r[k]};
            fwrite(frame, sizeof frame, 1, f);
        }
        fclose(f);
    }
    snprintf(path, sizeof path, "%s-notes.txt", prefix);
    FILE* f = fopen(path, "w");
    if (!f)
        return;
    for (int k = 0; k < notes; ++k)
        fprintf(f, "%ld %ld\n", sentOn[k], sentOff[k]);
    fclose(f);
}

// How alike the two recordings sound: for each note, the best normalised correlation of 50 ms of
// the first recording, 20 ms after the note-on, with the second's at a lag of -5 to +10 ms (the
// same instrument on the same soundfont correlates near 1, another instrument far less); the
// medians of the correlations and of their lags (ms the first is behind the second).
static void Alike(int notes)
{
    const long length = sampleRate / 20, from = -sampleRate / 200, to = sampleRate / 100;
    double* best = calloc((size_t)notes, sizeof(double));
    double* lags = calloc((size_t)notes, sizeof(double));
    const float* a = recorders[0].l;
    const float* b = recorders[1].l;
    int counted = 0;
    for (int k = 0; k < notes; ++k) {
        const long at = sentOn[k] + sampleRate / 50;
        if (at + length + to > totalFrames || at + from < 0)
            continue;
        double aa = 0.0;
        for (long i = 0; i < length; ++i)
            aa += (double)a[at + i] * a[at + i];
        double top = -2.0;
        long topLag = 0;
        for (long lag = from; lag <= to; ++lag) {
            double ab = 0.0, bb = 0.0;
            for (long i = 0; i < length; ++i) {
                ab += (double)a[at + i] * b[at + i - lag];
                bb += (double)b[at + i - lag] * b[at + i - lag];
            }
            const double c = aa > 0.0 && bb > 0.0 ? ab / sqrt(aa * bb) : 0.0;
            if (c > top) {
                top = c;
                topLag = lag;
            }
        }
        best[counted] = top;
        lags[counted++] = (double)topLag * 1000.0 / sampleRate;
    }
    qsort(best, (size_t)counted, sizeof(double), ByValue);
    qsort(lags, (size_t)counted, sizeof(double), ByValue);
    if (counted)
        printf("alike correlation_median=%.3f lag_median_ms=%.2f\n", best[counted / 2], lags[counted / 2]);
    free(best);
    free(lags);
}

// The recorder's inputs taken from what feeds them for 50 ms: an input that nothing feeds reads
// exact silence.
static void Cut(struct Recorder* rec)
{
    jack_port_t* ports[] = {rec->left, rec->right};
    char from[2][256] = {{0}};
    for (int i = 0; i < 2; ++i) {
        const char** feeds = jack_port_get_connections(ports[i]);
        if (!feeds)
            continue;
        snprintf(from[i], sizeof from[i], "%s", feeds[0]);
        jack_free(feeds);
        jack_disconnect(rec->client, from[i], jack_port_name(ports[i]));
    }
    usleep(50000);
    for (int i = 0; i < 2; ++i) {
        if (from[i][0])
            jack_connect(rec->client, from[i], jack_port_name(ports[i]));
    }
}

static int AllConnected(void)
{
    if (jack_port_connected(out) < 2)
        return 0;
    for (int i = 0; i < kRecorders; ++i) {
        if (jack_port_connected(recorders[i].left) < 1 || jack_port_connected(recorders[i].right) < 1)
            return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: %s NOTES APART_MS HOLD_MS PROGRAM [STOP_PID]\n", argv[0]);
        return 2;
    }
    const int notes = atoi(argv[1]);
    const int apartMs = atoi(argv[2]), holdMs = atoi(argv[3]), program = atoi(argv[4]);
    const pid_t stopPid = argc > 5 ? (pid_t)atoi(argv[5]) : 0;
    if (notes < 1 || 2 * notes + 2 > kMaxEvents || holdMs >= apartMs || program < 0 || program > 127) {
        fprintf(stderr, "jack-output-compare-client: bad arguments\n");
        return 2;
    }
    source = jack_client_open("HVNotes", JackNoStartServer, NULL);
    if (!source) {
        fprintf(stderr, "jack-output-compare-client: no JACK server\n");
        return 1;
    }
    sampleRate = (int)jack_get_sample_rate(source);
    if (jack_get_buffer_size(source) % kPeriod != 0) {
        fprintf(stderr, "jack-output-compare-client: the server's period is not a multiple of %d\n", kPeriod);
        return 1;
    }
    const long lead = sampleRate / 2, apart = (long)apartMs * sampleRate / 1000,
               hold = (long)holdMs * sampleRate / 1000;
    totalFrames = lead + notes * apart + sampleRate;
    totalFrames -= totalFrames % kPeriod;

    // Channel 0's instrument for a synthesiser that takes it (the application's echo plays on an
    // instrument of its own), then the notes over an octave and a half from middle C.
    Add(0, 0xB0, 0, 0, 3, -1, 0);
    Add(0, 0xC0, (unsigned char)program, 0, 2, -1, 0);
    static const unsigned char kScale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77};
    for (int k = 0; k < notes; ++k) {
        const unsigned char key = kScale[k % (int)sizeof kScale];
        Add(lead + k * apart, 0x90, key, 100, 3, k, 1);
        Add(lead + k * apart + hold, 0x80, key, 0, 3, k, 0);
    }
    qsort(events + 2, (size_t)eventCount - 2, sizeof(struct Event), ByFrame);

    // Every page the cycles write is touched here, and kept.
    mlockall(MCL_CURRENT | MCL_FUTURE);
    for (int i = 0; i < kRecorders; ++i) {
        struct Recorder* rec = &recorders[i];
        rec->l = calloc((size_t)totalFrames, sizeof(float));
        rec->r = calloc((size_t)totalFrames, sizeof(float));
        rec->heard = calloc((size_t)(totalFrames / kPeriod), 1);
        if (!rec->l || !rec->r || !rec->heard)
            return 1;
        memset(rec->l, 0, (size_t)totalFrames * sizeof(float));
        memset(rec->r, 0, (size_t)totalFrames * sizeof(float));
        memset(rec->heard, 0, (size_t)(totalFrames / kPeriod));
        rec->client = jack_client_open(rec->name, JackNoStartServer, NULL);
        if (!rec->client)
            return 1;
        rec->left = jack_port_register(rec->client, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        rec->right = jack_port_register(rec->client, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (!rec->left || !rec->right)
            return 1;
        jack_set_process_callback(rec->client, RecorderProcess, rec);
    }
    out = jack_port_register(source, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!out)
        return 1;
    jack_set_process_callback(source, SourceProcess, NULL);
    if (jack_activate(source) != 0 || jack_activate(recorders[0].client) != 0
        || jack_activate(recorders[1].client) != 0)
        return 1;
    printf("ready\n");
    fflush(stdout);

    const double waitUntil = Seconds() + 60.0;
    while (!AllConnected()) {
        if (Seconds() > waitUntil) {
            fprintf(stderr, "jack-output-compare-client: the ports were not connected within 60 s\n");
            return 1;
        }
        usleep(10000);
    }
    atomic_store(&go, 1);

    // Runs until the source has passed the last frame, and a second longer for the recorders.
    const double deadline = Seconds() + (double)totalFrames / sampleRate + 30.0;
    int stopped = 0, cut = 0;
    while (atomic_load(&sourceDone) < totalFrames + sampleRate && Seconds() < deadline) {
        const long done = atomic_load(&sourceDone);
        if (stopPid > 0 && stopped < notes / 10 && done > lead + (stopped * 10 + 5) * apart + hold / 2) {
            kill(stopPid, SIGSTOP);
            usleep(50000);
            kill(stopPid, SIGCONT);
            ++stopped;
        }
        if (stopPid > 0 && cut < notes / 10 && done > lead + (cut * 10 + 2) * apart + hold / 2) {
            Cut(&recorders[1]);
            ++cut;
        }
        usleep(1000);
    }
    jack_deactivate(source);
    for (int i = 0; i < kRecorders; ++i)
        jack_deactivate(recorders[i].client);
    if (nextEvent < eventCount) {
        fprintf(stderr, "jack-output-compare-client: %d events were not sent\n", eventCount - nextEvent);
        return 1;
    }
    for (int i = 0; i < kRecorders; ++i)
        Report(&recorders[i], notes, (long)sampleRate / 100);
    Alike(notes);
    const char* keep = getenv("HV_OUTPUT_KEEP");
    if (keep && *keep)
        Keep(keep, notes);
    if (stopPid > 0)
        printf("stopped %d times, cut %d times\n", stopped, cut);
    jack_client_close(source);
    for (int i = 0; i < kRecorders; ++i)
        jack_client_close(recorders[i].client);
    return 0;
}
