// Eight host threads driving searches at once: start, poll, cancel and free in
// random order on shared handles, with one-seed calls and failing calls between.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "filter_programs/filter_fuzz_checks.h"
#include "search_api/request.h"
#include "veltrane.h"

namespace {

constexpr int HOST_THREADS = 8;
constexpr int SLOTS = 8;
constexpr int SEARCHES = 1200;  // started and freed, over all threads

// The kinds of search started: each cheap, matching soon or never (and then
// cancelled or freed while it runs).
struct Kind {
    const char* tag;
    const char* voucher;
    const char* filter;
    const char* gameData;
};
const Kind KINDS[] = {
    {nullptr, nullptr, nullptr, nullptr},                                  // every seed matches
    {"tag_charm", nullptr, nullptr, nullptr},                              // fixed criterion, Prefilter
    {nullptr, nullptr, "tag tag_charm\nvoucher v_overstock_norm", nullptr},  // program, Prefilter
    {nullptr, "v_petroglyph", nullptr, nullptr},                           // never matches
    {nullptr, nullptr, "tag tag_a ante=1-2", filterfuzz::MODDED_TEXT},      // custom game data
    {nullptr, nullptr, "tag tag_a\nsoul ante=1-2", filterfuzz::WEIGHTS_TEXT},  // weights mode
    {"Charm Tag", nullptr, "joker j_blueprint within=4 ante=1-3", nullptr},  // both checks, rare
};
constexpr int KIND_COUNT = sizeof KINDS / sizeof KINDS[0];

zn_params requestOf(const Kind& kind) {
    zn_params p{};
    p.apiVersion = 4;
    p.tag = kind.tag;
    p.voucher = kind.voucher;
    p.filterText = kind.filter;
    p.gameDataText = kind.gameData;
    return p;
}

std::string randomSeed(std::mt19937& rng) {
    static const char ALPHABET[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (rng() % 8 == 0) return "ZZZZZZZX";  // the walk wraps at once
    std::string s(1 + rng() % 8, '1');
    for (char& c : s) c = ALPHABET[rng() % 35];
    return s;
}

// One shared handle. Polls and cancels hold the lock shared, so several threads
// may make them at once; start and free hold it alone, since free is the last
// call on a handle. The flags record what earlier calls saw, for the state table.
struct Slot {
    std::shared_mutex lock;
    zn_job* job = nullptr;
    zn_params params{};
    std::string startSeed;
    std::atomic<bool> cancelDone{false};  // a cancel has returned
    std::atomic<bool> cancelSeen{false};  // a poll has read cancelled
    std::atomic<bool> foundSeen{false};   // a poll has read found
    std::atomic<uint64_t> progressSeen{0};
    std::mutex seedLock;
    std::string seed;  // the seed the first found poll read
};

struct Totals {
    std::atomic<int> started{0};
    std::atomic<int> freed{0};
    std::atomic<int> found{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> oneSeedCalls{0};
    std::atomic<int> failingCalls{0};
};

// The problems any thread met (the first 20), reported at the end.
struct Problems {
    std::mutex lock;
    std::vector<std::string> list;
    void add(const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        if (list.size() < 20) list.push_back(what);
    }
};

class Driver {
public:
    Driver(int index, Slot* slots, Totals& totals, Problems& problems)
        : index_(index), rng_(static_cast<unsigned>(1000 + index)), slots_(slots), totals_(totals),
          problems_(problems) {}

    void run() {
        // A fresh thread has no error yet.
        expectError();
        while (totals_.started.load() < SEARCHES || ops_ < 300) {
            ++ops_;
            Slot& slot = slots_[rng_() % SLOTS];
            const unsigned roll = rng_() % 100;
            if (roll < 15)
                start(slot);
            else if (roll < 55)
                poll(slot);
            else if (roll < 63)
                cancel(slot);
            else if (roll < 80)
                release(slot);
            else if (roll < 92)
                oneSeedCall();
            else
                failingCall();
            expectError();  // whatever other threads did, this thread's last error is its own
        }
    }

private:
    void fail(const std::string& what) { problems_.add("thread " + std::to_string(index_) + ": " + what); }

    void expectError() {
        if (zn_last_error() != myError_) fail("last error '" + std::string(zn_last_error()) + "', expected '" + myError_ + "'");
    }

    void start(Slot& slot) {
        std::unique_lock<std::shared_mutex> guard(slot.lock, std::try_to_lock);
        if (!guard.owns_lock() || slot.job) return;
        if (totals_.started.fetch_add(1) >= SEARCHES) {
            totals_.started.fetch_sub(1);
            return;
        }
        slot.params = requestOf(KINDS[rng_() % KIND_COUNT]);
        slot.startSeed = rng_() % 4 ? randomSeed(rng_) : "";
        slot.params.seed = slot.startSeed.c_str();
        slot.params.threads = 1 + static_cast<int32_t>(rng_() % 2);
        slot.cancelDone = false;
        slot.cancelSeen = false;
        slot.foundSeen = false;
        slot.progressSeen = 0;
        slot.seed.clear();
        slot.job = zn_search_start(&slot.params);
        if (!slot.job) {
            fail("start failed: " + std::string(zn_last_error()));
            totals_.started.fetch_sub(1);
        }
    }

    void poll(Slot& slot) {
        std::shared_lock<std::shared_mutex> guard(slot.lock);
        if (!slot.job) return;
        // What earlier, finished calls saw bounds what this poll may read.
        const bool foundBefore = slot.foundSeen.load();
        const bool cancelledBefore = slot.cancelDone.load() || slot.cancelSeen.load();
        const uint64_t progressBefore = slot.progressSeen.load();
        char out[9];
        std::memset(out, 'x', sizeof out);
        uint64_t progress = 0;
        const int status = zn_search_poll(slot.job, out, &progress);
        if (status != ZN_RUNNING && status != ZN_FOUND && status != ZN_CANCELLED)
            return fail("poll read " + std::to_string(status));  // nothing here can search every seed
        // Found stays found. Cancelled never runs again, but may still become
        // found: a worker finishes the seed it was testing when the cancel came,
        // and found outranks cancelled.
        if (foundBefore && status != ZN_FOUND) return fail("found, then " + std::to_string(status));
        if (cancelledBefore && status == ZN_RUNNING) return fail("cancelled, then running");
        if (progress < progressBefore) return fail("progress went back");
        uint64_t seen = progressBefore;
        while (progress > seen && !slot.progressSeen.compare_exchange_weak(seen, progress)) {
        }
        if (status == ZN_CANCELLED) slot.cancelSeen = true;
        if (status != ZN_FOUND) return;
        if (std::memchr(out, 0, sizeof out) == nullptr || !validSeedText(out))
            return fail("found seed is no seed text");
        {
            std::lock_guard<std::mutex> seedGuard(slot.seedLock);
            if (slot.seed.empty())
                slot.seed = out;
            else if (slot.seed != out)
                return fail("found seed changed from " + slot.seed + " to " + out);
        }
        slot.foundSeen = true;
        // What a search finds, the one-seed check accepts.
        if (zn_check_seed(&slot.params, out) != 1) fail(std::string("found ") + out + " but it does not check");
    }

    void cancel(Slot& slot) {
        std::shared_lock<std::shared_mutex> guard(slot.lock);
        if (!slot.job) return;
        zn_search_cancel(slot.job);
        slot.cancelDone = true;
    }

    void release(Slot& slot) {
        std::unique_lock<std::shared_mutex> guard(slot.lock, std::try_to_lock);
        if (!guard.owns_lock() || !slot.job) return;
        const int status = zn_search_poll(slot.job, nullptr, nullptr);
        if (status == ZN_FOUND) totals_.found.fetch_add(1);
        if (status == ZN_CANCELLED) totals_.cancelled.fetch_add(1);
        zn_search_free(slot.job);
        slot.job = nullptr;
        totals_.freed.fetch_add(1);
    }

    void oneSeedCall() {
        totals_.oneSeedCalls.fetch_add(1);
        const zn_params p = requestOf(KINDS[rng_() % KIND_COUNT]);
        const std::string seed = randomSeed(rng_);
        char out[4096];
        switch (rng_() % 3) {
        case 0: {
            const int r = zn_check_seed(&p, seed.c_str());
            if (r != 0 && r != 1) fail("zn_check_seed gave " + std::to_string(r));
            break;
        }
        case 1:
            if (zn_predict_start(&p, seed.c_str(), out, sizeof out) != 1) fail("zn_predict_start failed");
            break;
        default:
            if (zn_describe_seed(&p, seed.c_str(), 2, 4, 2, out, sizeof out) != 1) fail("zn_describe_seed failed");
            break;
        }
    }

    // Failing calls whose message names this thread, so that a message of
    // another thread would show.
    void failingCall() {
        totals_.failingCalls.fetch_add(1);
        const std::string mark = "T" + std::to_string(index_) + "-" + std::to_string(ops_);
        zn_params p{};
        p.apiVersion = 4;
        char out[64];
        switch (rng_() % 4) {
        case 0:
            p.tag = mark.c_str();
            if (zn_check_seed(&p, "1") != -1) fail("unknown tag accepted");
            myError_ = "unknown tag '" + mark + "'";
            break;
        case 1: {
            const std::string start = "0" + mark;
            p.seed = start.c_str();
            if (zn_job* job = zn_search_start(&p)) {
                zn_search_free(job);
                fail("bad start seed accepted");
            }
            myError_ = "invalid start seed '" + start + "' (use 1-8 characters from 1-9 and A-Z)";
            break;
        }
        case 2: {
            const std::string filter = "joker " + mark;
            p.filterText = filter.c_str();
            if (zn_search_start(&p) != nullptr) fail("bad filter accepted");
            myError_ = "custom filter, line 1: unknown joker '" + mark + "'";
            break;
        }
        default:
            p.apiVersion = -index_;
            if (zn_predict_start(&p, "1", out, sizeof out) != -1) fail("bad version accepted");
            myError_ = "API version mismatch";
            if (zn_describe_seed(&p, "1", 1, 1, 1, out, 0) != -1) fail("no buffer accepted");
            myError_ = "bad arguments";
            break;
        }
    }

    int index_;
    std::mt19937 rng_;
    Slot* slots_;
    Totals& totals_;
    Problems& problems_;
    int ops_ = 0;
    std::string myError_;
};

// The threads of this process, where the system lists them (-1 elsewhere).
int threadCount() {
    std::error_code ec;
    std::filesystem::directory_iterator tasks("/proc/self/task", ec);
    if (ec) return -1;
    int n = 0;
    for (auto it = tasks; it != std::filesystem::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

TEST(Stress, HostThreadsDriveSearchesInRandomOrder) {
    // A sanitizer's runtime may start a helper thread with the first thread
    // made; one made and joined first keeps it out of the count.
    std::thread([] {}).join();
    const int threadsBefore = threadCount();
    Slot slots[SLOTS];
    Totals totals;
    Problems problems;
    std::vector<std::thread> hosts;
    for (int i = 0; i < HOST_THREADS; ++i)
        hosts.emplace_back([&, i] { Driver(i, slots, totals, problems).run(); });
    for (std::thread& t : hosts) t.join();
    for (Slot& slot : slots) {
        if (!slot.job) continue;
        zn_search_free(slot.job);
        slot.job = nullptr;
        totals.freed.fetch_add(1);
    }

    for (const std::string& p : problems.list) ADD_FAILURE() << p;
    EXPECT_EQ(totals.started.load(), SEARCHES);
    EXPECT_EQ(totals.freed.load(), SEARCHES);
    EXPECT_GT(totals.found.load(), 0);
    EXPECT_GT(totals.cancelled.load(), 0);
    EXPECT_GT(totals.oneSeedCalls.load(), 0);
    EXPECT_GT(totals.failingCalls.load(), 0);
    // No worker outlives its handle: the process has no more threads than
    // before (an emulator's own helper threads may come and go meanwhile).
    if (threadsBefore > 0) {
        int after = threadCount();
        for (int i = 0; i < 200 && after > threadsBefore; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            after = threadCount();
        }
        EXPECT_LE(after, threadsBefore);
    }
}

}  // namespace
