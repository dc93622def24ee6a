// What a page fault costs on this machine, for reading start-up figures beside it: a program that
// reads a soundfont into fresh memory takes one fault a 4 KB page, and on a virtual machine whose
// host backs or zeroes a page late that cost can grow tenfold from one day to the next.
// Usage: fault-cost [MB=64] [FILE]
// Prints one line: fault_us=... (4 KB anonymous pages written one byte a page, median of three
// fresh mappings of MB), huge_fault_us=... (the same with 2 MB pages, where the kernel gives them),
// and with FILE read_ms=... read_faults=... (the whole file read() into fresh 4 KB pages, as a
// loader does; the file read once before so that it comes from the page cache).
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static long minor_faults(void)
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Microseconds a fault over bytes of fresh anonymous memory, one byte written a page; -1 when the
// mapping failed.
static double touch_cost(size_t bytes, int advice)
{
    char* memory = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return -1;
    madvise(memory, bytes, advice);
    const long page = sysconf(_SC_PAGESIZE);
    const long faults = minor_faults();
    const double start = now_us();
    for (size_t i = 0; i < bytes; i += (size_t)page)
        memory[i] = 1;
    const double took = now_us() - start;
    const long taken = minor_faults() - faults;
    munmap(memory, bytes);
    return taken > 0 ? took / (double)taken : -1;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    const size_t mb = argc > 1 ? (size_t)atol(argv[1]) : 64;
    const size_t bytes = (mb ? mb : 64) << 20;
    double runs[3];
    for (int i = 0; i < 3; ++i)
        runs[i] = touch_cost(bytes, MADV_NOHUGEPAGE);
    qsort(runs, 3, sizeof runs[0], by_value);
    // The same number of fresh pages filled by the kernel in one call, without a fault each: what
    // the memory itself costs, against what the fault's trap costs.
    const double start = now_us();
    void* populated
        = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    const double populate_us = (now_us() - start) / (double)(bytes / (size_t)sysconf(_SC_PAGESIZE));
    if (populated != MAP_FAILED)
        munmap(populated, bytes);
    printf("fault_us=%.2f populate_us=%.2f huge_fault_us=%.1f", runs[1], populate_us,
           touch_cost(bytes, MADV_HUGEPAGE));
    if (argc > 2) {
        const int fd = open(argv[2], O_RDONLY);
        struct stat status;
        if (fd < 0 || fstat(fd, &status) != 0) {
            printf(" read_ms=- read_faults=-\n");
            return 1;
        }
        const size_t size = (size_t)status.st_size;
        char* buffer = malloc(size);
        // Into the page cache first, through the same buffer; then a fresh buffer for the timed read.
        size_t done = 0;
        for (ssize_t n; done < size && (n = pread(fd, buffer, size - done, (off_t)done)) > 0;)
            done += (size_t)n;
        free(buffer);
        buffer = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer == MAP_FAILED)
            return 1;
        madvise(buffer, size, MADV_NOHUGEPAGE);
        const long faults = minor_faults();
        const double start = now_us();
        done = 0;
        for (ssize_t n; done < size && (n = pread(fd, buffer + done, size - done, (off_t)done)) > 0;)
            done += (size_t)n;
        printf(" read_ms=%.1f read_faults=%ld", (now_us() - start) / 1000.0, minor_faults() - faults);
        munmap(buffer, size);
        close(fd);
    }
    printf("\n");
    return 0;
}
