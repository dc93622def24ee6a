// Times every JACK client's process callback in a process, whatever program it is: loaded with
// LD_PRELOAD, it wraps the callback that each client sets and, at the process's exit, prints
// each client's cycle count, median, 99th percentile and worst time of its callback in
// microseconds to the file HV_CYCLE_TIMES_FILE names (appended; standard error without it).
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
    char name[64];
    float* micros; // made when the callback is set, never in the cycle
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
    snprintf(t->name, sizeof t->name, "%s", jack_get_client_name(client));
    t->micros = calloc(kMaxCycles, sizeof(float));
    for (size_t i = 0; i < kMaxCycles; i += 1024)
        t->micros[i] = 0.0f; // every page touched here, not in the cycle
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
    }
    if (out != stderr)
        fclose(out);
}
