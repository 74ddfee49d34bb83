/* A small command-line host: loads the Veltrane shared library at run time
 * and binds its exports by name, as the game's mod does.
 *
 *   demo_host LIBRARY search [options]      find the first matching seed
 *   demo_host LIBRARY check SEED [options]  does SEED match?
 *   demo_host LIBRARY predict SEED          ante-1 tags, voucher and boss
 *   demo_host LIBRARY describe SEED [antes shops packs]
 *
 * Options: --from SEED, --threads N, --tag T, --voucher V, --pack P,
 * --souls N, --perkeo, --observatory, --filter TEXT, --filter-file FILE,
 * --gamedata-file FILE. */
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "veltrane.h"

/* These pointers are filled by bind_all through dlsym and must all be set before any command runs.
   fail() calls last_error. */
static int (*api_version)(void);
static const char* (*build_info)(void);
static const char* (*last_error)(void);
static zn_job* (*search_start)(const zn_params*);
static int (*search_poll)(zn_job*, char*, uint64_t*);
static void (*search_cancel)(zn_job*);
static void (*search_free)(zn_job*);
static int (*check_seed)(const zn_params*, const char*);
static int (*predict_start)(const zn_params*, const char*, char*, int);
static int (*describe_seed)(const zn_params*, const char*, int, int, int, char*, int);

/* Only the SIGINT handler writes this flag. A volatile sig_atomic_t is the type a signal handler
   may portably write. */
static volatile sig_atomic_t interrupted = 0;

static void on_interrupt(int sig) {
    (void)sig;
    interrupted = 1;
}

/* BIND makes bind_all return 0 at the first missing export, leaving the later pointers null, and
   main then exits with status 2. The cast through void** is needed because ISO C does not convert
   dlsym's object pointer straight to a function pointer. */
static int bind_all(void* lib) {
#define BIND(var, name)                                                 \
    do {                                                                \
        *(void**)(&var) = dlsym(lib, name);                             \
        if (!var) {                                                     \
            fprintf(stderr, "missing export %s\n", name);              \
            return 0;                                                   \
        }                                                               \
    } while (0)
    BIND(api_version, "zn_api_version");
    BIND(build_info, "zn_build_info");
    BIND(last_error, "zn_last_error");
    BIND(search_start, "zn_search_start");
    BIND(search_poll, "zn_search_poll");
    BIND(search_cancel, "zn_search_cancel");
    BIND(search_free, "zn_search_free");
    BIND(check_seed, "zn_check_seed");
    BIND(predict_start, "zn_predict_start");
    BIND(describe_seed, "zn_describe_seed");
#undef BIND
    return 1;
}

/* Reads a whole file into a new NUL-terminated buffer, or NULL. */
static char* read_file(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    /* The buffer starts at 4096 bytes and doubles. Each read asks for at most cap - size - 1
       bytes, so one byte is always free for the NUL. For example, after 4095 bytes cap - size is
       1, so the buffer grows to 8192. An empty file returns "". A read error stops the loop just
       as end of file does. */
    size_t size = 0, cap = 4096;
    char* text = malloc(cap);
    size_t got;
    while (text && (got = fread(text + size, 1, cap - size - 1, f)) > 0) {
        size += got;
        if (cap - size < 2) {
            char* bigger = realloc(text, cap * 2);
            if (!bigger) {
                free(text);
                text = NULL;
                break;
            }
            text = bigger;
            cap *= 2;
        }
    }
    fclose(f);
    if (text) text[size] = '\0';
    return text;
}

static double now_seconds(void) {
    struct timespec ts;
    /* A monotonic clock keeps the elapsed time unaffected by changes to the wall clock. */
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

static int fail(void) {
    fprintf(stderr, "error: %s\n", last_error());
    return 1;
}

static int run_search(const zn_params* params) {
    /* This fixed count is the divisor for the percentage shown on the progress line. */
    const double space = 2318107019760.0;
    zn_job* job = search_start(params);
    if (!job) return fail();
    /* The handler is installed only once the job exists. From then on, Ctrl-C no longer kills the
       process; the next poll cancels the job, so it is still freed and its status reported. */
    signal(SIGINT, on_interrupt);
    double started = now_seconds();
    char seed[9] = {0};
    uint64_t progress = 0;
    int status;
    /* The loop polls every 200 ms until the status leaves ZN_RUNNING. search_cancel may be called
       on several passes while the workers stop. The leading \r rewrites the same progress line
       each time. */
    while ((status = search_poll(job, seed, &progress)) == ZN_RUNNING) {
        if (interrupted) search_cancel(job);
        struct timespec pause = {0, 200 * 1000 * 1000};
        nanosleep(&pause, NULL);
        double elapsed = now_seconds() - started;
        fprintf(stderr, "\r%llu seeds, %.0f seeds/s, %.6f%% of the space   ", (unsigned long long)progress,
                elapsed > 0 ? progress / elapsed : 0.0, 100.0 * progress / space);
    }
    fprintf(stderr, "\n");
    search_free(job);
    /* Exit status is 0 with the seed on stdout, 130 when cancelled, and 1 when no seed matched. */
    switch (status) {
        case ZN_FOUND: printf("%s\n", seed); return 0;
        case ZN_CANCELLED: fprintf(stderr, "cancelled\n"); return 130;
        default: fprintf(stderr, "no seed matches\n"); return 1;
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s LIBRARY search|check|predict|describe [SEED] [options]\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
       later call. RTLD_LOCAL keeps the library's symbols out of the global namespace. */
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    if (!bind_all(lib)) return 2;
    fprintf(stderr, "%s, interface %d\n", build_info(), api_version());

    const char* command = argv[2];
    const char* seed = NULL;
    int arg = 3;
    /* Every command except search takes its seed from argv[3], so options start one argument
       later. */
    if (strcmp(command, "search") != 0) {
        if (argc < 4) {
            fprintf(stderr, "%s needs a seed\n", command);
            return 2;
        }
        seed = argv[3];
        arg = 4;
    }

    zn_params params;
    /* Zeroing leaves every field not given as 0 or NULL, meaning "off" or "not given". apiVersion
       4 makes the library read filterText and gameDataText. */
    memset(&params, 0, sizeof params);
    params.apiVersion = 4;
    char* owned[2] = {NULL, NULL};
    /* These are the describe defaults: 8 antes, 4 shop items and 2 packs. Bare numbers replace
       them in order; for example, "describe SEED 3 6" gives 3 antes, 6 shop items and 2 packs. */
    int counts[3] = {8, 4, 2};
    int count_index = 0;
    for (; arg < argc; ++arg) {
        const char* a = argv[arg];
        const char* value = arg + 1 < argc ? argv[arg + 1] : NULL;
        /* Flags without a value are matched first. Any other "--" option in last place is then
           rejected, so argv[++arg] never reads past the end of argv. */
        if (!strcmp(a, "--perkeo")) params.perkeo = 1;
        else if (!strcmp(a, "--observatory")) params.observatory = 1;
        else if (a[0] == '-' && a[1] == '-' && !value) {
            fprintf(stderr, "%s needs a value\n", a);
            return 2;
        } else if (!strcmp(a, "--from")) params.seed = argv[++arg];
        else if (!strcmp(a, "--threads")) params.threads = atoi(argv[++arg]);
        else if (!strcmp(a, "--tag")) params.tag = argv[++arg];
        else if (!strcmp(a, "--voucher")) params.voucher = argv[++arg];
        else if (!strcmp(a, "--pack")) params.pack = argv[++arg];
        else if (!strcmp(a, "--souls")) params.souls = atoi(argv[++arg]);
        else if (!strcmp(a, "--filter")) params.filterText = argv[++arg];
        else if (!strcmp(a, "--filter-file") || !strcmp(a, "--gamedata-file")) {
            char* text = read_file(argv[++arg]);
            if (!text) {
                fprintf(stderr, "cannot read %s\n", argv[arg]);
                return 2;
            }
            /* The third character tells "--filter-file" apart from "--gamedata-file". owned keeps
               the buffer so it can be freed after the command runs. */
            if (a[2] == 'f') {
                params.filterText = owned[0] = text;
            } else {
                params.gameDataText = owned[1] = text;
            }
        } else if (count_index < 3 && a[0] != '-') {
            /* At most three bare words are taken as counts; a fourth, like any word starting with
               '-', is reported as an unknown option. */
            counts[count_index++] = atoi(a);
        } else {
            fprintf(stderr, "unknown option %s\n", a);
            return 2;
        }
    }

    int rc;
    if (!strcmp(command, "search")) {
        rc = run_search(&params);
    } else if (!strcmp(command, "check")) {
        int r = check_seed(&params, seed);
        /* Exit status is 0 on a match, and 1 on no match or on an error. */
        rc = r < 0 ? fail() : (printf("%s\n", r ? "match" : "no match"), r ? 0 : 1);
    } else if (!strcmp(command, "predict")) {
        char out[256];
        /* The library cuts the text to fit the 256-byte buffer. */
        rc = predict_start(&params, seed, out, sizeof out) < 0 ? fail() : (printf("%s\n", out), 0);
    } else if (!strcmp(command, "describe")) {
        /* 1 MiB holds the describe text. If the text does not fit, the library fails with "output
           buffer too small". If malloc fails, the exit status is 2. */
        size_t size = 1 << 20;
        char* out = malloc(size);
        rc = !out ? 2
                  : describe_seed(&params, seed, counts[0], counts[1], counts[2], out, (int)size) < 0
                        ? fail()
                        : (fputs(out, stdout), 0);
        free(out);
    } else {
        fprintf(stderr, "unknown command %s\n", command);
        rc = 2;
    }
    /* free(NULL) does nothing, so slots that were never filled need no check. */
    free(owned[0]);
    free(owned[1]);
    return rc;
}
