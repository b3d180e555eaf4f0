// Loaded with LD_PRELOAD into a program under measurement: notes when each frame reaches the
// window (SDL_RenderPresent) and, when the program ends, appends one line to the file named by
// REVERSI_PROBE_OUT:
//
//   first_frame_ms=F longest_launch_frame_ms=L longest_fade_frame_ms=C frames=N peak_rss_kb=P
//
// F: from REVERSI_PROBE_START_NS (CLOCK_REALTIME, taken just before the program was started)
// to the first frame; L: the longest time between two frames in the first
// REVERSI_PROBE_LAUNCH_MS (default 1600) after the first; C: the same from
// REVERSI_PROBE_FADE_MS (default 990: the cross-fade begins when the 1.0 s fade-in ends) on,
// the cross-fade's frames; P: the peak resident size (VmHWM).
// With REVERSI_PROBE_TRACE set, every frame longer than 20 ms, and every frame after which the
// peak resident size grew, is told on standard error.
// SIGTERM ends the program the same way, after the line is written. A process that drew no
// frame (a helper the program starts) writes nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double firstMs = -1.0;
static double lastMs = -1.0;
static double longestMs = 0.0;
static double longestFadeMs = 0.0;
static long frames = 0;
static int written = 0;

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static double envNumber(const char* name, double fallback) {
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? strtod(text, NULL) : fallback;
}

static long statusKb(const char* field) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    if (status == NULL) {
        return -1;
    }
    while (fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, field, strlen(field)) == 0) {
            kb = strtol(line + strlen(field), NULL, 10);
        }
    }
    fclose(status);
    return kb;
}

static long peakRssKb(void) {
    return statusKb("VmHWM:");
}

static void writeLine(void) {
    const char* path = getenv("REVERSI_PROBE_OUT");
    FILE* out;
    if (written || path == NULL || frames == 0) {
        return;
    }
    written = 1;
    out = fopen(path, "a");
    if (out == NULL) {
        return;
    }
    const double startMs = envNumber("REVERSI_PROBE_START_NS", 0.0) / 1e6;
    fprintf(out,
            "first_frame_ms=%.1f longest_launch_frame_ms=%.1f longest_fade_frame_ms=%.1f "
            "frames=%ld peak_rss_kb=%ld\n",
            firstMs >= 0.0 && startMs > 0.0 ? firstMs - startMs : -1.0, longestMs, longestFadeMs,
            frames, peakRssKb());
    fclose(out);
}

static void onTerm(int signalNumber) {
    (void)signalNumber;
    writeLine();
    _exit(0);
}

__attribute__((constructor)) static void probeStart(void) {
    signal(SIGTERM, onTerm);
}

__attribute__((destructor)) static void probeEnd(void) {
    writeLine();
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*) = NULL;
    if (real == NULL) {
        *(void**)(&real) = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    real(renderer);
    const double now = nowMs();
    if (getenv("REVERSI_PROBE_TRACE") != NULL && lastMs >= 0.0 && now - lastMs > 20.0) {
        fprintf(stderr, "probe: frame %ld took %.1f ms, %.0f ms after the first\n", frames,
                now - lastMs, now - firstMs);
    }
    if (firstMs < 0.0) {
        firstMs = now;
    } else if (now - firstMs <= envNumber("REVERSI_PROBE_LAUNCH_MS", 1600.0)) {
        if (now - lastMs > longestMs) {
            longestMs = now - lastMs;
        }
        // The frame that ends after the fade-in's end and every one after it.
        if (now - firstMs >= envNumber("REVERSI_PROBE_FADE_MS", 990.0) &&
            now - lastMs > longestFadeMs) {
            longestFadeMs = now - lastMs;
        }
    }
    if (getenv("REVERSI_PROBE_TRACE") != NULL) {
        static long lastPeakKb = 0;
        static long lastRssKb = 0;
        const long peakKb = peakRssKb();
        const long rssKb = statusKb("VmRSS:");
        if (rssKb > lastRssKb + 512 || rssKb < lastRssKb - 512) {
            fprintf(stderr, "probe: frame %ld, %.0f ms: RSS %ld kB\n", frames,
                    firstMs >= 0.0 ? now - firstMs : 0.0, rssKb);
            lastRssKb = rssKb;
        }
        if (peakKb > lastPeakKb) {
            fprintf(stderr, "probe: frame %ld, %.0f ms after the first: peak RSS %ld kB\n", frames,
                    firstMs >= 0.0 ? now - firstMs : 0.0, peakKb);
            lastPeakKb = peakKb;
        }
    }
    lastMs = now;
    ++frames;
}
