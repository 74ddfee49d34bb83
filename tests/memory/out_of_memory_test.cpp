// Memory running out inside an exported call, or in a search's threads: the call
// fails like any other ("out of memory"), a search runs with the workers that
// started, and the library works on afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "counting_allocator.h"
#include "filter_programs/filter_fuzz_checks.h"
#include "search_api/search_job.h"
#include "veltrane.h"

namespace {

using countingalloc::FailAfter;

// Runs `call` with this thread's n-th allocation failing, for n = 0, 1, 2, ...
// until a run gets through without meeting the failure. Every run that met it
// must give `failure` and leave "out of memory" as the last error. Returns the
// number of runs that met the failure.
template <class Call, class Result>
long sweep(const char* what, Call call, Result failure) {
    for (long n = 0;; ++n) {
        Result result;
        bool met;
        {
            FailAfter guard(n);
            result = call();
            met = countingalloc::failed();
        }
        if (!met) return n;
        EXPECT_EQ(result, failure) << what << ", allocation " << n << " failing";
        EXPECT_STREQ(zn_last_error(), "out of memory") << what << ", allocation " << n << " failing";
        if (::testing::Test::HasFailure()) return n;
    }
}

// A request that reaches every stage of a one-seed call: fixed criteria, a
// custom game-data text and a program of several kinds of conditions.
zn_params fullRequest(const char* gameDataText) {
    zn_params p{};
    p.apiVersion = 4;
    p.tag = "tag_charm";
    p.souls = 1;
    p.buffoonCombo = 1;
    p.filterText = "tag tag_a ante=1-2\nvoucher v_a ante=1-3\njoker j_a within=6 ante=1-2\nsoul ante=1-3\n"
                   "card c_fool from=arcana packs=3 ante=1-2\nboss bl_a ante=1-8";
    p.gameDataText = gameDataText;
    return p;
}

TEST(OutOfMemory, OneSeedCallsFailCleanlyAndWorkOnAfterwards) {
    for (const char* text : {filterfuzz::MODDED_TEXT, filterfuzz::WEIGHTS_TEXT}) {
        SCOPED_TRACE(text == filterfuzz::MODDED_TEXT ? "modded" : "weights");
        zn_params p = fullRequest(text);
        if (text == filterfuzz::WEIGHTS_TEXT) p.filterText = "tag tag_a ante=1-2\nsoul ante=1-3\njoker j_a within=6";
        const int checked = zn_check_seed(&p, "ABC");
        ASSERT_NE(checked, -1) << zn_last_error();
        std::vector<char> out(1 << 16);
        ASSERT_EQ(zn_predict_start(&p, "ABC", out.data(), static_cast<int>(out.size())), 1);
        const std::string predicted = out.data();
        ASSERT_EQ(zn_describe_seed(&p, "ABC", 8, 64, 32, out.data(), static_cast<int>(out.size())), 1);
        const std::string described = out.data();

        EXPECT_GT(sweep("zn_check_seed", [&] { return zn_check_seed(&p, "ABC"); }, -1), 10);
        EXPECT_GT(sweep("zn_predict_start",
                        [&] { return zn_predict_start(&p, "ABC", out.data(), static_cast<int>(out.size())); }, -1),
                  10);
        EXPECT_GT(sweep("zn_describe_seed",
                        [&] { return zn_describe_seed(&p, "ABC", 8, 64, 32, out.data(), static_cast<int>(out.size())); },
                        -1),
                  10);

        // Nothing a failure left behind changes a later answer.
        EXPECT_EQ(zn_check_seed(&p, "ABC"), checked);
        ASSERT_EQ(zn_predict_start(&p, "ABC", out.data(), static_cast<int>(out.size())), 1);
        EXPECT_EQ(predicted, out.data());
        ASSERT_EQ(zn_describe_seed(&p, "ABC", 8, 64, 32, out.data(), static_cast<int>(out.size())), 1);
        EXPECT_EQ(described, out.data());
    }
    // A failure text that does not fit the string's own buffer still reads whole.
    zn_params bad = fullRequest(nullptr);
    bad.voucher = "a voucher name long enough to need memory of its own";
    sweep("zn_check_seed, failing", [&] { return zn_check_seed(&bad, "1"); }, -1);
    EXPECT_EQ(zn_check_seed(&bad, "1"), -1);
    EXPECT_STREQ(zn_last_error(), "unknown voucher 'a voucher name long enough to need memory of its own'");
}

TEST(OutOfMemory, BuildInfoAndOneCallSearch) {
    // The banner may have been built already; either way the call never throws.
    sweep("zn_build_info", [] { return zn_build_info()[0] != '\0'; }, false);
    EXPECT_EQ(std::string(zn_build_info()).rfind("Veltrane 2.0.0 (cpu, ", 0), 0u);

    // zarnith without criteria finds a seed, unless its search could not start;
    // a worker that could not start only leaves the search fewer workers.
    free_result(zarnith("7NQ1Z", nullptr, nullptr, nullptr, 0.0, false, false, false, false, false, false, nullptr));
    for (long n = 0;; ++n) {
        std::string result;
        bool met;
        {
            FailAfter guard(n);
            char* seed = zarnith("7NQ1Z", nullptr, nullptr, nullptr, 0.0, false, false, false, false, false, false,
                                 nullptr);
            met = countingalloc::failed();
            ASSERT_NE(seed, nullptr);
            result = seed;
            free_result(seed);
        }
        // With several workers the seed found is the first of whichever block is recorded first.
        if (!met) {
            EXPECT_FALSE(result.empty());
            break;
        }
        if (result.empty()) {
            EXPECT_STREQ(zn_last_error(), "out of memory");
        }
    }
}

// Waits, at most about ten seconds, until every worker of the job has left.
bool workersLeave(zn_job* job) {
    for (int i = 0; i < 2000 && job->activeWorkers.load() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return job->activeWorkers.load() == 0;
}

TEST(OutOfMemory, SearchStartCountsOnlyTheWorkersThatRun) {
    zn_params p{};
    p.apiVersion = 4;
    p.voucher = "v_petroglyph";  // locked in a fresh run: the search never matches
    p.threads = 3;
    // Warm: the first use of the built-in tables allocates far more than later calls.
    zn_search_free(zn_search_start(&p));
    bool sawNone = false, sawSome = false;
    // One allocation fails, so that the failure of a thread start can be told.
    for (long n = 0;; ++n) {
        zn_job* job;
        bool met;
        {
            FailAfter guard(n, true);
            job = zn_search_start(&p);
            met = countingalloc::failed();
        }
        if (!job) {
            ASSERT_TRUE(met);
            const std::string error = zn_last_error();
            EXPECT_TRUE(error == "out of memory" || error == "could not start a search thread") << error;
            sawNone = sawNone || error == "could not start a search thread";
            continue;
        }
        const size_t started = job->workers.size();
        ASSERT_GE(started, 1u);
        ASSERT_EQ(started == 3u, !met) << "allocation " << n;
        sawSome = sawSome || started < 3;
        // The count never exceeds the workers that run, so it reaches 0 once they leave.
        EXPECT_LE(job->activeWorkers.load(), static_cast<int32_t>(started));
        EXPECT_EQ(zn_search_poll(job, nullptr, nullptr), ZN_RUNNING);
        zn_search_cancel(job);
        EXPECT_TRUE(workersLeave(job)) << started << " workers started";
        EXPECT_EQ(zn_search_poll(job, nullptr, nullptr), ZN_CANCELLED);
        zn_search_free(job);
        if (!met) break;
    }
    EXPECT_TRUE(sawNone) << "no run failed at the first worker";
    EXPECT_TRUE(sawSome) << "no run started only some of its workers";
}

TEST(OutOfMemory, WorkerOutOfMemoryEndsTheSearchAsCancelled) {
    zn_params p{};
    p.apiVersion = 4;
    p.threads = 2;
    // Shop jokers of several antes: the matcher's lists must grow in the workers.
    p.filterText = "joker j_blueprint within=40 ante=1-8\njoker j_baron within=40 ante=1-8";
    countingalloc::failOtherThreads(true);
    zn_job* job = zn_search_start(&p);
    const bool left = job && workersLeave(job);
    const int status = zn_search_poll(job, nullptr, nullptr);
    countingalloc::failOtherThreads(false);
    ASSERT_NE(job, nullptr) << zn_last_error();
    EXPECT_TRUE(left);
    EXPECT_EQ(status, ZN_CANCELLED);
    zn_search_free(job);

    // The next search runs normally.
    p.filterText = "tag tag_charm";
    job = zn_search_start(&p);
    ASSERT_NE(job, nullptr);
    char found[9] = {};
    int status2 = ZN_RUNNING;
    for (int i = 0; i < 2000 && (status2 = zn_search_poll(job, found, nullptr)) == ZN_RUNNING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    zn_search_free(job);
    EXPECT_EQ(status2, ZN_FOUND);
}

}  // namespace
