// A search with one worker finds the first seed after its start that the run
// simulator (or the reference check) accepts, also where the walk wraps.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <thread>

#include "filter_programs/filter_program.h"
#include "game_model/instance.h"
#include "game_model/pools.h"
#include "veltrane.h"

namespace {

// Resolves the three search functions from the library at VELTRANE_LIBRARY_PATH; if dlopen fails,
// all three pointers stay NULL.
struct SearchExports {
    decltype(&zn_search_start) start = nullptr;
    decltype(&zn_search_poll) poll = nullptr;
    decltype(&zn_search_free) free = nullptr;
    SearchExports() {
        void* handle = dlopen(VELTRANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        start = reinterpret_cast<decltype(start)>(dlsym(handle, "zn_search_start"));
        poll = reinterpret_cast<decltype(poll)>(dlsym(handle, "zn_search_poll"));
        free = reinterpret_cast<decltype(free)>(dlsym(handle, "zn_search_free"));
    }
};

// A function-local static, so the library is loaded once, on first use.
const SearchExports& exports() {
    static SearchExports e;
    return e;
}

// One worker makes the order of the walk deterministic; the job is polled every 2 ms while it is
// running and must end as found, and the 9-byte buffer holds the found seed text.
std::string searchFrom(const std::string& start, zn_params params) {
    params.apiVersion = 4;
    params.seed = start.c_str();
    params.threads = 1;
    zn_job* job = exports().start(&params);
    EXPECT_NE(job, nullptr);
    if (!job) return "";
    char out[9] = {};
    int status;
    while ((status = exports().poll(job, out, nullptr)) == ZN_RUNNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    exports().free(job);
    EXPECT_EQ(status, ZN_FOUND);
    return out;
}

// The first seed from `start` on, in walk order, that the predicate accepts.
std::string plainScan(const std::string& start, const std::function<bool(Seed&)>& accepts) {
    // Walks at most 50,000,000 steps with Seed::next; the ID 0 marks the step past the last seed,
    // which is skipped with one more next and recorded as a wrap.
    Seed seed{start};
    bool wrapped = false;
    for (long long steps = 0; steps < 50000000; ++steps) {
        if (seed.getID() == 0) {  // the walk goes from the last seed to the first
            seed.next();
            wrapped = true;
        }
        // The predicate gets a fresh Seed from the current ID, so its draws cannot move the walk.
        Seed probe(seed.getID());
        if (accepts(probe)) {
            // From 1 and 7NQ1Z the match is expected before the end; from the third start it can
            // only lie after the wrap.
            if (start != "1" && start != "7NQ1Z") {
                EXPECT_TRUE(wrapped) << "no wrap from " << start;
            }
            return seed.tostring();
        }
        seed.next();
    }
    return "not found";
}

// A run with the locks of a fresh run, so that its draws match those of the searched runs.
Instance lockedRun(Seed& seed) {
    Instance run(seed);
    for (Item item : FRESH_RUN_LOCKS) run.locked[item] = true;
    return run;
}

// A program's single condition, decided by the reference check.
std::function<bool(Seed&)> byReference(const char* filter) {
    // The predicate keeps the shared program alive and decides only its first condition, by the
    // reference check.
    std::string error;
    std::shared_ptr<const FilterProgram> program = FilterProgram::parse(filter, error, nullptr);
    EXPECT_TRUE(program) << error;
    return [program](Seed& seed) { return program->referenceCheck(program->conditions[0], seed); };
}

// The last start lies two positions before the end of the space: the walk wraps.
const std::string STARTS[] = {"1", "7NQ1Z", Seed(SEED_SPACE_SIZE - 2).tostring()};

// The expected seed is the first whose ante-1 tag, drawn from a locked run, is the Charm Tag.
TEST(SearchOrder, FixedTagCriterion) {
    zn_params params{};
    params.tag = "tag_charm";
    for (const std::string& start : STARTS) {
        std::string expected = plainScan(start, [](Seed& seed) {
            Instance run = lockedRun(seed);
            return run.nextTag(1) == Charm_Tag;
        });
        EXPECT_EQ(searchFrom(start, params), expected) << start;
    }
}

// The expected seed is the first whose ante-1 arcana pack of 5 cards holds The Soul.
TEST(SearchOrder, FixedSoulCriterion) {
    zn_params params{};
    params.souls = 1;
    for (const std::string& start : STARTS) {
        std::string expected = plainScan(start, [](Seed& seed) {
            Instance run = lockedRun(seed);
            for (Item card : run.nextArcanaPack(5, 1))
                if (card == The_Soul) return true;
            return false;
        });
        EXPECT_EQ(searchFrom(start, params), expected) << start;
    }
}

// For each single-condition program, the search and the reference scan must agree from every
// start.
TEST(SearchOrder, ProgramConditions) {
    const char* filters[] = {"voucher v_hone", "pack p_arcana_mega within=2", "joker j_blueprint within=6",
                             "soul legendary=j_perkeo", "tag tag_double blind=big"};
    for (const char* filter : filters) {
        zn_params params{};
        params.filterText = filter;
        auto accepts = byReference(filter);
        for (const std::string& start : STARTS) {
            EXPECT_EQ(searchFrom(start, params), plainScan(start, accepts)) << filter << " from " << start;
        }
    }
}

}  // namespace
