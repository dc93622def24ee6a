/* Preloaded into a program to read its heap from outside without stopping it: a thread of its own
 * waits on the FIFO named by HV_HEAP_PROBE and, for each line it reads, writes the bytes glibc's
 * allocator has handed out and not taken back (all arenas and mappings, mallinfo2) as one line to
 * HV_HEAP_PROBE.out; only in the program named HV_HEAP_PROBE_NAME where that is set (heaptrack's
 * helpers get the same environment). A call from a debugger into a stopped process could wait forever on an arena
 * lock that a stopped thread held; this thread takes the locks as any other does.
 * Build: cc -O2 -shared -fPIC -pthread -o heap-probe.so scripts/heap-probe.c */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>

static void* answer(void* fifo)
{
    char out[4096];
    snprintf(out, sizeof out, "%s.out", (const char*)fifo);
    for (;;) {
        FILE* in = fopen((const char*)fifo, "r"); /* waits for a writer */
        if (!in)
            return NULL;
        char line[64];
        while (fgets(line, sizeof line, in)) {
            const struct mallinfo2 info = mallinfo2();
            FILE* o = fopen(out, "a");
            if (o) {
                fprintf(o, "%zu\n", info.uordblks + info.hblkhd);
                fclose(o);
            }
        }
        fclose(in);
    }
}

__attribute__((constructor)) static void start(void)
{
    const char* fifo = getenv("HV_HEAP_PROBE");
    const char* name = getenv("HV_HEAP_PROBE_NAME");
    if (!fifo || !*fifo || (name && strcmp(name, program_invocation_short_name) != 0))
        return;
    /* Not passed on to what the program starts. */
    static char path[4096];
    snprintf(path, sizeof path, "%s", fifo);
    unsetenv("HV_HEAP_PROBE");
    pthread_t thread;
    if (pthread_create(&thread, NULL, answer, path) == 0)
        pthread_detach(thread);
}
