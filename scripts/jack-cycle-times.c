// Times every JACK client's process callback in a process, whatever program it is: loaded with
// LD_PRELOAD, it wraps the callback that each client sets and, at the process's exit, prints
// each client's cycle count, median, 99th percentile and worst time of its callback in
// microseconds to the file HV_CYCLE_TIMES_FILE names (appended; standard error without it).
// Also how long after the server began its cycle the callback was entered (the wake: what the
// server waits for when it logs a client "not finished, state = Triggered"): median, 99th
// percentile, worst, and the cycles entered half a period late or later.
// Used to set the application's JACK cycle beside other clients' on the same server:
//   cc -O2 -shared -fPIC -o jack-cycle-times.so scripts/jack-cycle-times.c -ldl
//   LD_PRELOAD=$PWD/jack-cycle-times.so fluidsynth -a jack -m jack ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <jack/jack.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxClients = 16, kMaxCycles = 1 << 21 };

struct Timed {
    JackProcessCallback callback;
    void* arg;
    jack_client_t* client;
    char name[64];
    float* micros; // made when the callback is set, never in the cycle
    float* woken;  // the same
    float period;
    unsigned long cycles;
};

static struct Timed timed[kMaxClients];
static int timedCount;

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int TimedProcess(jack_nframes_t frames, void* arg)
{
    struct Timed* t = arg;
    jack_nframes_t frame = 0;
    jack_time_t began = 0, next = 0;
    float period = 0.0f;
    const jack_time_t entered = jack_get_time();
    if (jack_get_cycle_times(t->client, &frame, &began, &next, &period) == 0 && t->cycles < kMaxCycles) {
        t->woken[t->cycles] = (float)((double)entered - (double)began);
        t->period = (float)(next - began);
    }
    const double start = Now();
    const int result = t->callback(frames, t->arg);
    if (t->cycles < kMaxCycles)
        t->micros[t->cycles] = (float)(Now() - start);
    ++t->cycles;
    return result;
}

int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback, void* arg)
{
    typedef int (*Set)(jack_client_t*, JackProcessCallback, void*);
    static Set set;
    if (!set)
        set = (Set)dlsym(RTLD_NEXT, "jack_set_process_callback");
    if (timedCount >= kMaxClients)
        return set(client, callback, arg);
    struct Timed* t = &timed[timedCount++];
    t->callback = callback;
    t->arg = arg;
    t->client = client;
    snprintf(t->name, sizeof t->name, "%s", jack_get_client_name(client));
    t->micros = calloc(kMaxCycles, sizeof(float));
    t->woken = calloc(kMaxCycles, sizeof(float));
    for (size_t i = 0; i < kMaxCycles; i += 1024)
        t->micros[i] = t->woken[i] = 0.0f; // every page touched here, not in the cycle
    return set(client, TimedProcess, t);
}

static int ByValue(const void* a, const void* b)
{
    const float x = *(const float*)a, y = *(const float*)b;
    return (x > y) - (x < y);
}

__attribute__((destructor)) static void Report(void)
{
    const char* path = getenv("HV_CYCLE_TIMES_FILE");
    FILE* out = path ? fopen(path, "a") : stderr;
    if (!out)
        return;
    for (int i = 0; i < timedCount; ++i) {
        struct Timed* t = &timed[i];
        const unsigned long n = t->cycles < kMaxCycles ? t->cycles : kMaxCycles;
        if (n == 0)
            continue;
        qsort(t->micros, n, sizeof(float), ByValue);
        fprintf(out, "CYCLE %s: %lu cycles, median %.1f us, 99th percentile %.1f us, worst %.1f us\n", t->name,
                n, t->micros[n / 2], t->micros[(n * 99) / 100], t->micros[n - 1]);
        unsigned long halfLate = 0;
        for (unsigned long c = 0; c < n; ++c)
            halfLate += t->period > 0.0f && t->woken[c] >= t->period / 2;
        qsort(t->woken, n, sizeof(float), ByValue);
        fprintf(out,
                "WOKEN %s: median %.1f us, 99th percentile %.1f us, 99.9th %.1f us, worst %.1f us after the "
                "cycle began; %lu of %lu cycles half a period late or later\n",
                t->name, t->woken[n / 2], t->woken[(n * 99) / 100], t->woken[(n * 999) / 1000], t->woken[n - 1],
                halfLate, n);
    }
    if (out != stderr)
        fclose(out);
}
