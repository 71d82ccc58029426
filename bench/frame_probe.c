/* A probe preloaded into the program in a window (bench/frame_probe.sh builds and uses it).
 * A frame ends where the main loop finds no more input (SDL_PollEvent answers 0, once a frame):
 * it times the frames, how long the loop's thread slept in each (nanosleep, clock_nanosleep,
 * SDL_WaitEventTimeout), counts the presents and the process's malloc, calloc and realloc
 * calls, from the first SIGUSR1 to the second, when it writes its figures to FRAME_PROBE_OUT
 * (default stderr). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Stands in front of the C library's and SDL's functions: each wrapper passes its call on and
   notes what the report needs. The signal handler moves one shared state from waiting to counting
   to done, and the wrappers add to the figures only while it is counting. Sleeps of the polling
   thread gather in one sum, which the poll that ends a frame stores beside the frame's interval
   and then resets. The report subtracts one from the other to get the working time. */
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

#define MAX_FRAMES 100000
static atomic_int state; /* 0 before, 1 counting, 2 done */
/* Atomic because any thread of the process may allocate, while the frame figures are written by
   the polling thread. */
static atomic_long allocations;
static double intervals[MAX_FRAMES], sleeps[MAX_FRAMES];
static long frames, presents;
static double lastFrame, sleptSince;
static pthread_t presenter;
static int havePresenter;

static double now(void) {
    /* Milliseconds on a clock that setting the system time doesn't move: 2 s and 500000 ns give
       2000.5. */
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void* malloc(size_t n) {
    /* Goes straight to the C library's own entry point, as a dlsym lookup could itself allocate
       and come back in here. */
    if (atomic_load_explicit(&state, memory_order_relaxed) == 1) atomic_fetch_add(&allocations, 1);
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    if (atomic_load_explicit(&state, memory_order_relaxed) == 1) atomic_fetch_add(&allocations, 1);
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    if (atomic_load_explicit(&state, memory_order_relaxed) == 1) atomic_fetch_add(&allocations, 1);
    return __libc_realloc(p, n);
}

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    /* Compares rather than subtracts: a difference of 0.3 ms cut to an int would read as equal. */
    return x < y ? -1 : x > y;
}

/* Sorts v in place, so the order of the frames is lost. An even count takes the mean of the middle
   two: 4, 1, 3, 2 gives 2.5. */
static double median(double* v, long n) {
    if (n == 0) return 0;
    qsort(v, (size_t)n, sizeof *v, compare);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void report(void) {
    /* Static, as 100000 doubles take 800 kB, a lot for the stack a signal handler runs on. */
    static double work[MAX_FRAMES];
    double total = 0;
    for (long i = 0; i < frames; ++i) {
        /* Pairs each interval with its own sleep, so this must come before median() reorders the
           intervals. */
        work[i] = intervals[i] - sleeps[i];
        total += intervals[i];
    }
    const char* path = getenv("FRAME_PROBE_OUT");
    FILE* out = path ? fopen(path, "w") : stderr;
    if (!out) return;
    fprintf(out, "frames %ld\nfps %.2f\npresents %ld\n", frames, total > 0 ? frames * 1000.0 / total : 0.0, presents);
    fprintf(out, "work_median_ms %.3f\n", median(work, frames));
    fprintf(out, "interval_median_ms %.3f\n", median(intervals, frames));
    fprintf(out, "allocations %ld\n", atomic_load(&allocations));
    if (out != stderr) fclose(out);
}

static void onSignal(int sig) {
    (void)sig;
    const int s = atomic_load(&state);
    if (s == 0) {
        frames = presents = 0;
        /* Zero means no frame end seen yet, so the first poll after the start only sets the mark. */
        lastFrame = 0;
        atomic_store(&state, 1);
    } else if (s == 1) {
        /* Counting ends before the report, so that what fopen and fprintf allocate stays out of
           the figure. */
        atomic_store(&state, 2);
        report();
    }
}

/* Runs before main, since an unhandled SIGUSR1 would end the process. */
__attribute__((constructor)) static void setUp(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, NULL);
}

/* The loop's thread: the one that polls for input. */
static int onPresenter(void) { return havePresenter && pthread_equal(presenter, pthread_self()); }

static void slept(double from) {
    if (onPresenter() && atomic_load(&state) == 1) sleptSince += now() - from;
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    /* RTLD_NEXT finds the definition after this one; a plain lookup could return this wrapper and
       recurse. */
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (atomic_load(&state) == 1) ++presents;
}

int SDL_PollEvent(void* event) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    const int r = real(event);
    /* An event was delivered, so the loop is still draining its input and the frame goes on. */
    if (r) return r;
    presenter = pthread_self();
    havePresenter = 1;
    if (atomic_load(&state) != 1) return r;
    const double t = now();
    /* Empty polls at 100, 116 and 133 ms store two intervals, 16 and 17. Once the arrays are full,
       further frames are not stored. */
    if (lastFrame > 0 && frames < MAX_FRAMES) {
        intervals[frames] = t - lastFrame;
        sleeps[frames] = sleptSince;
        ++frames;
    }
    lastFrame = t;
    sleptSince = 0;
    return r;
}

int SDL_WaitEventTimeout(void* event, int ms) {
    static int (*real)(void*, int);
    if (!real) real = (int (*)(void*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
    const double t = now();
    const int r = real(event, ms);
    slept(t);
    return r;
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
    static int (*real)(const struct timespec*, struct timespec*);
    if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
    const double t = now();
    const int r = real(req, rem);
    slept(t);
    return r;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
    static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
    if (!real)
        real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
    const double t = now();
    const int r = real(clock, flags, req, rem);
    slept(t);
    return r;
}
