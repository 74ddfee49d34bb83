/* Veltrane: the C interface through which a host mod searches and inspects the
 * game's seeds. The declarations between the "begin" and "end" markers below
 * are plain C with fixed-width types and no macros, so they can be pasted into
 * a foreign-function declaration parser unchanged (types first, then functions). */
#ifndef VELTRANE_H
#define VELTRANE_H

/* The library's version; the build takes its version and soname from these lines. */
#define VELTRANE_VERSION_MAJOR 2
#define VELTRANE_VERSION_MINOR 0
#define VELTRANE_VERSION_PATCH 0

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* -- types: begin --------------------------------------------------------- */

/* The request record. The host owns it and every text it points to; the
 * library reads them only during a call. Texts are NUL-terminated; NULL and ""
 * mean "not given". */
typedef struct zn_params {
    int32_t apiVersion;           /* 1 to 4 */
    const char* seed;             /* start seed of a search; NULL or "" = the first seed */
    int32_t threads;              /* search workers; below 1 = processors less one, at least one */
    const char* tag;              /* ante-1 small-blind Tag, by key or display name */
    const char* voucher;          /* ante-1 Voucher */
    const char* pack;             /* first drawn shop pack of ante 1 */
    int32_t souls;                /* ante-1 Arcana packs that must hold The Soul */
    int32_t observatory;          /* non-zero = on */
    int32_t perkeo;
    int32_t buffoonCombo;
    int32_t directorsCutRetcon;
    int32_t turtleBean;
    int32_t burglar;
    const char* ignoredText;      /* not used */
    const char* filterText;       /* filter program; read from version 2 on */
    const char* gameDataText;     /* "gamedata 1" text; read from version 3 on */
} zn_params;

/* An opaque search handle. */
typedef struct zn_job zn_job;

/* Results of zn_search_poll. */
enum zn_status {
    ZN_RUNNING = 0,
    ZN_FOUND = 1,
    ZN_EXHAUSTED = 2,
    ZN_CANCELLED = 3,
    ZN_NO_JOB = 4
};

/* -- types: end ----------------------------------------------------------- */

/* The functions below are the library's only exports; everything else is hidden. */
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC visibility push(default)
#endif

/* -- functions: begin ----------------------------------------------------- */

/* Memory running out during a call makes it fail like any other failure: its
 * failure result, with "out of memory" as the last error. A search whose worker
 * runs out of memory ends as cancelled. */

/* @return 4, the highest apiVersion accepted. */
int zn_api_version(void);

/* @return the build banner; owned by the library, valid until unload ("" if
 * memory runs out while the first call builds it; a later call tries again). */
const char* zn_build_info(void);

/* @return the calling thread's last error ("" if none); owned by the library,
 * valid until that thread's next failing call or its end. Success never
 * clears it. */
const char* zn_last_error(void);

/* Starts a search from params->seed over all seeds. A search whose worker
 * threads cannot all be started runs with those that could.
 * @return a handle to free with zn_search_free, or NULL with the last error set. */
zn_job* zn_search_start(const zn_params* params);

/* Any thread, any time. out: 9 bytes or NULL; progress: or NULL.
 * @return a zn_status value; ZN_NO_JOB for a NULL job. */
int zn_search_poll(zn_job* job, char* out, uint64_t* progress);

/* Asks the workers to stop; any thread; NULL is a no-op. */
void zn_search_cancel(zn_job* job);

/* Stops, joins and frees; the last call on a handle; NULL is a no-op. */
void zn_search_free(zn_job* job);

/* @return 1 match, 0 no match, -1 error (last error set). */
int zn_check_seed(const zn_params* params, const char* seed);

/* Writes "small=.. big=.. voucher=.. boss=.." into out, cut to outLen - 1 bytes.
 * @return 1 written, -1 error (last error set). */
int zn_predict_start(const zn_params* params, const char* seed, char* out, int outLen);

/* Writes one line per ante into out.
 * @return 1 written, -1 error (last error set; "output buffer too small" when
 * the text does not fit, leaving out untouched). */
int zn_describe_seed(const zn_params* params, const char* seed, int antes, int shopItems,
                   int packs, char* out, int outLen);

/* The older one-call search; blocks until the search ends.
 * @return a new string (the seed found, or "") to release with free_result;
 * NULL if memory for it runs out. */
char* zarnith(const char* seed, const char* voucher, const char* pack, const char* tag,
             double souls, bool observatory, bool perkeo, bool buffoonCombo,
             bool directorsCutRetcon, bool turtleBean, bool burglar, const char* ignoredText);

/* Releases a string from zarnith; NULL is a no-op. */
void free_result(char* result);

/* -- functions: end ------------------------------------------------------- */

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif /* VELTRANE_H */
