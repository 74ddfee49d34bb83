// The exported interface, bound by name from the shared library as a host mod binds it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/comma_locale.h"
#include "veltrane.h"

namespace {

// The library's exports, looked up by name in the loaded shared library.
struct Library {
    // Stays null when the library cannot be loaded; the constructor then binds nothing, and the
    // Loads test reports dlerror().
    void* handle = nullptr;
    // decltype of the header's own declaration gives each pointer exactly the signature veltrane.h
    // declares, so every call through it is type-checked against the header at compile time.
    decltype(&zn_api_version) apiVersion;
    decltype(&zn_build_info) buildInfo;
    decltype(&zn_last_error) lastError;
    decltype(&zn_search_start) start;
    decltype(&zn_search_poll) poll;
    decltype(&zn_search_cancel) cancel;
    decltype(&zn_search_free) free;
    decltype(&zn_check_seed) check;
    decltype(&zn_predict_start) predict;
    decltype(&zn_describe_seed) describe;
    decltype(&zarnith) oneCall;
    decltype(&free_result) freeResult;

    // F is deduced from the member, so one template serves every export; ASSERT_NE inside a void
    // function only returns from bind, so a missing name records a failure and the constructor
    // goes on binding the rest.
    template <class F>
    void bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
        ASSERT_NE(f, nullptr) << name;
    }

    Library() {
        // RTLD_NOW resolves all of the library's symbols during dlopen, so an unresolved
        // dependency shows up here rather than at the first call; RTLD_LOCAL keeps its symbols out
        // of the global namespace, as for a plugin.
        handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        bind(apiVersion, "zn_api_version");
        bind(buildInfo, "zn_build_info");
        bind(lastError, "zn_last_error");
        bind(start, "zn_search_start");
        bind(poll, "zn_search_poll");
        bind(cancel, "zn_search_cancel");
        bind(free, "zn_search_free");
        bind(check, "zn_check_seed");
        bind(predict, "zn_predict_start");
        bind(describe, "zn_describe_seed");
        bind(oneCall, "zarnith");
        bind(freeResult, "free_result");
    }
};

// The function-local static loads the library once, on first use, and every test shares it; it is
// never closed.
Library& lib() {
    static Library library;
    return library;
}

// A zeroed request has no criteria. The version defaults to 4, the value zn_api_version must
// return; PredictStartBuffers passes 0 to get a mismatch.
zn_params params(int32_t version = 4) {
    zn_params p{};
    p.apiVersion = version;
    return p;
}

// Polls until the job leaves the running state, at most about a minute.
int waitFor(zn_job* job, char* out = nullptr, uint64_t* progress = nullptr) {
    // 12000 polls of 5 ms is about 60 s; on timeout the last status, ZN_RUNNING, is returned.
    int status = ZN_RUNNING;
    for (int i = 0; i < 12000 && (status = lib().poll(job, out, progress)) == ZN_RUNNING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return status;
}

TEST(Exports, Loads) { ASSERT_NE(lib().handle, nullptr) << dlerror(); }

TEST(Exports, VersionBannerAndLastError) {
    EXPECT_EQ(lib().apiVersion(), 4);
    unsigned processors = std::thread::hardware_concurrency();
    // The banner names one worker fewer than the processors, but at least one. For example, 8
    // processors give "7 threads", and 2, or 0 when the count is unknown, give "1 threads".
    int workers = processors < 3 ? 1 : static_cast<int>(processors) - 1;
    EXPECT_EQ(std::string(lib().buildInfo()), "Veltrane 2.0.0 (cpu, " + std::to_string(workers) + " threads)");
    // Compares the pointers, not the texts: the banner is one stored string returned on every
    // call.
    EXPECT_EQ(lib().buildInfo(), lib().buildInfo());
    std::string fresh;
    // The last error is per thread: a thread that never made a call reads an empty string.
    std::thread([&] { fresh = lib().lastError(); }).join();
    EXPECT_EQ(fresh, "");
}

TEST(Exports, CheckSeed) {
    zn_params p = params();
    // Nine characters, one more than the 1 to 8 a seed may have.
    EXPECT_EQ(lib().check(&p, "123456789"), -1);
    EXPECT_STREQ(lib().lastError(), "invalid seed");
    EXPECT_EQ(lib().check(&p, nullptr), -1);
    EXPECT_EQ(lib().check(nullptr, "1"), -1);
    EXPECT_STREQ(lib().lastError(), "params is NULL");
    // With no criteria set, any valid seed matches.
    EXPECT_EQ(lib().check(&p, "1"), 1);  // no criteria: every seed matches
    EXPECT_STREQ(lib().lastError(), "params is NULL");  // success leaves it
}

TEST(Exports, PredictStartBuffers) {
    zn_params p = params();
    char out[256];
    ASSERT_EQ(lib().predict(&p, "1", out, sizeof out), 1);
    const std::string full = out;
    EXPECT_EQ(full.rfind("small=", 0), 0u) << full;
    EXPECT_NE(full.find(" big="), std::string::npos);
    EXPECT_NE(full.find(" voucher="), std::string::npos);
    EXPECT_NE(full.find(" boss="), std::string::npos);

    // Filled with 'x' so that the test shows the terminator really is written: nine characters and
    // a null terminator fill the ten bytes, and the call still returns 1.
    char tiny[10];
    std::memset(tiny, 'x', sizeof tiny);
    ASSERT_EQ(lib().predict(&p, "1", tiny, 10), 1);
    EXPECT_EQ(std::string(tiny), full.substr(0, 9));
    char one = 'x';
    // With room for one byte, only the terminator fits.
    ASSERT_EQ(lib().predict(&p, "1", &one, 1), 1);
    EXPECT_EQ(one, '\0');

    // predict reports both a null request and a zero size as "bad arguments", where check says
    // "params is NULL".
    EXPECT_EQ(lib().predict(nullptr, "1", out, 10), -1);
    EXPECT_STREQ(lib().lastError(), "bad arguments");
    EXPECT_EQ(lib().predict(&p, "1", out, 0), -1);
    EXPECT_STREQ(lib().lastError(), "bad arguments");
    zn_params v0 = params(0);
    EXPECT_EQ(lib().predict(&v0, "1", out, 10), -1);
    EXPECT_STREQ(lib().lastError(), "API version mismatch");
    // "0" is not among the seed characters 1-9 and A-Z.
    EXPECT_EQ(lib().predict(&p, "0", out, 10), -1);
    EXPECT_STREQ(lib().lastError(), "invalid seed");
}

using ExportsInCommaLocale = CommaLocaleTest;

// A weight word with a decimal point stays a weight in a host that has set a
// comma-decimal locale: both tags of the list are then tag b.
TEST_F(ExportsInCommaLocale, GameDataWeightsReadWithADecimalPoint) {
    zn_params p = params();
    p.gameDataText = "gamedata 1\nweights 1\ntags 1 b *0.001 b\n";
    char out[256];
    for (const char* seed : {"1", "ABC", "ZZZZZZZZ"}) {
        ASSERT_EQ(lib().predict(&p, seed, out, sizeof out), 1) << lib().lastError();
        EXPECT_EQ(std::string(out).rfind("small=b big=b ", 0), 0u) << seed << ": " << out;
    }
}

TEST(Exports, DescribeSeedNeedsRoomForTheWholeText) {
    zn_params p = params();
    std::vector<char> big(1 << 16);
    // Small counts of 2, 4 and 2 keep the text short. It ends with a newline, which the exact-size
    // check below must include.
    ASSERT_EQ(lib().describe(&p, "7NQ1Z", 2, 4, 2, big.data(), static_cast<int>(big.size())), 1);
    const std::string text = big.data();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');

    // Exactly the text and its terminator fit; one byte less does not.
    std::vector<char> exact(text.size() + 1, 'x');
    EXPECT_EQ(lib().describe(&p, "7NQ1Z", 2, 4, 2, exact.data(), static_cast<int>(exact.size())), 1);
    EXPECT_EQ(std::string(exact.data()), text);
    // Unlike predict, describe does not truncate: with one byte too few it fails, and the first
    // byte, still 'x', shows that nothing was written.
    std::vector<char> shortBy1(text.size(), 'x');
    EXPECT_EQ(lib().describe(&p, "7NQ1Z", 2, 4, 2, shortBy1.data(), static_cast<int>(shortBy1.size())), -1);
    EXPECT_STREQ(lib().lastError(), "output buffer too small");
    EXPECT_EQ(shortBy1[0], 'x');
}

TEST(Exports, PollAndFreeAcceptNull) {
    // A null job polls as ZN_NO_JOB; cancel and free return without doing anything.
    EXPECT_EQ(lib().poll(nullptr, nullptr, nullptr), ZN_NO_JOB);
    lib().cancel(nullptr);
    lib().free(nullptr);
}

TEST(Exports, SearchStartFailures) {
    zn_params p = params();
    p.seed = "abc";
    // The start seed and the voucher are checked before any worker starts: start returns null and
    // sets the error.
    EXPECT_EQ(lib().start(&p), nullptr);
    EXPECT_STREQ(lib().lastError(), "invalid start seed 'abc' (use 1-8 characters from 1-9 and A-Z)");
    p.seed = nullptr;
    p.voucher = "nope";
    EXPECT_EQ(lib().start(&p), nullptr);
    EXPECT_STREQ(lib().lastError(), "unknown voucher 'nope'");
}

TEST(Exports, SearchWithoutCriteriaFindsTheStartSeed) {
    zn_params p = params();
    p.seed = "7NQ1Z";
    p.threads = 1;
    zn_job* job = lib().start(&p);
    ASSERT_NE(job, nullptr);
    char out[9];
    // Starts at 99 so the test can see that poll writes the progress; it reads 0 because the match
    // is the start seed itself.
    uint64_t progress = 99;
    EXPECT_EQ(waitFor(job, out, &progress), ZN_FOUND);
    EXPECT_STREQ(out, "7NQ1Z");
    EXPECT_EQ(progress, 0u);
    EXPECT_EQ(lib().poll(job, nullptr, nullptr), ZN_FOUND);
    lib().cancel(job);  // found outranks cancelled
    EXPECT_EQ(lib().poll(job, nullptr, nullptr), ZN_FOUND);
    lib().free(job);
}

TEST(Exports, SearchFindsTheFirstMatchAfterTheStart) {
    zn_params p = params();
    p.tag = "tag_charm";
    // The walk goes ZZZZZZZX, ZZZZZZZY and ZZZZZZZZ, then wraps. If the match comes after the
    // wrap, the loop below makes all three fail.
    p.seed = "ZZZZZZZX";  // near the end: the walk wraps
    p.threads = 1;
    zn_job* job = lib().start(&p);
    ASSERT_NE(job, nullptr);
    char out[9];
    ASSERT_EQ(waitFor(job, out), ZN_FOUND);
    lib().free(job);
    // One worker scans in walk order: every seed before the one found fails.
    EXPECT_EQ(lib().check(&p, out), 1);
    std::string walk[] = {"ZZZZZZZX", "ZZZZZZZY", "ZZZZZZZZ"};
    bool before = true;
    for (const std::string& s : walk) {
        if (s == out) {
            before = false;
            break;
        }
        EXPECT_EQ(lib().check(&p, s.c_str()), 0) << s;
    }
    (void)before;
}

TEST(Exports, CancelStopsASearchThatCannotMatch) {
    zn_params p = params();
    p.voucher = "v_petroglyph";  // locked in a fresh run: no seed matches
    p.threads = 2;
    zn_job* job = lib().start(&p);
    ASSERT_NE(job, nullptr);
    // Gives the two workers time to start before the job is polled.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(lib().poll(job, nullptr, nullptr), ZN_RUNNING);
    lib().cancel(job);
    // Poll reports the cancel at once, without waiting for the workers.
    EXPECT_EQ(lib().poll(job, nullptr, nullptr), ZN_CANCELLED);
    uint64_t progress = 0;
    lib().free(job);
    (void)progress;
}

TEST(Exports, FreeWhileRunning) {
    zn_params p = params();
    p.voucher = "v_petroglyph";
    zn_job* job = lib().start(&p);
    ASSERT_NE(job, nullptr);
    // Freed with no cancel first: free itself has to stop the running workers.
    lib().free(job);
}

TEST(Exports, OneCallSearch) {
    // The arguments are seed, voucher, an unused slot, tag and the rest off. The string returned
    // belongs to the library and goes back through freeResult.
    char* seed = lib().oneCall("1", nullptr, nullptr, "tag_charm", 0.0, false, false, false, false, false,
                               false, nullptr);
    ASSERT_NE(seed, nullptr);
    EXPECT_GE(std::strlen(seed), 1u);
    zn_params p = params();
    p.tag = "tag_charm";
    EXPECT_EQ(lib().check(&p, seed), 1);
    lib().freeResult(seed);

    // An unknown voucher gives an empty string, not null, and sets the error.
    char* none = lib().oneCall("1", "v_unknown", nullptr, nullptr, 0.0, false, false, false, false, false,
                               false, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none, "");
    EXPECT_STREQ(lib().lastError(), "unknown voucher 'v_unknown'");
    lib().freeResult(none);
    // freeResult accepts null.
    lib().freeResult(nullptr);
}

}  // namespace
