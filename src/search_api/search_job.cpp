// Search jobs: start, poll, cancel and free, and the worker loop that hands
// out blocks of the walk over the seed space.
#include "search_api/search_job.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "search_api/boundary.h"

BlockRanges blockRanges(int64_t startId, int64_t block) {
    const int64_t count = std::min<int64_t>(BLOCK_SIZE, SEED_SPACE_SIZE - block * BLOCK_SIZE);
    const int64_t s = (block * BLOCK_SIZE + startId - 1) % SEED_SPACE_SIZE;  // zero-based
    const int64_t left = SEED_SPACE_SIZE - s;
    if (count > left) return {{s + 1, 1}, {left, count - left}, 2};
    return {{s + 1, 0}, {count, 0}, 1};
}

int defaultWorkerCount() {
    unsigned processors = std::thread::hardware_concurrency();
    return processors < 3 ? 1 : static_cast<int>(processors - 1);
}

void zn_job::scanBlock(int64_t first, int64_t count) {
    int64_t r = scanRange(config, prefilter.get(), first, count, stop, progress);
    if (r < 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (!found.load()) {
        std::string text = Seed(static_cast<long long>(r)).tostring();
        std::memset(result, 0, sizeof result);
        std::memcpy(result, text.data(), std::min<size_t>(text.size(), 8));
        found.store(true);
    }
    stop.store(true);
}

void zn_job::work() {
    try {
        while (!stop.load(std::memory_order_relaxed)) {
            const int64_t block = nextBlock.fetch_add(1);
            if (block >= BLOCK_COUNT) break;
            const BlockRanges ranges = blockRanges(startId, block);
            for (int part = 0; part < ranges.parts; ++part) scanBlock(ranges.first[part], ranges.count[part]);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory in a worker: an exception leaving the thread would end
        // the host, and a worker that just left would let the search read as
        // exhausted with blocks unscanned; the search ends as cancelled instead.
        cancelled.store(true);
        stop.store(true);
    }
    activeWorkers.fetch_sub(1);
}

namespace {

// Starts one worker; false when the system refuses the thread or there is no
// memory for it (std::thread reports the first by system_error, the second by
// bad_alloc).
bool startWorker(zn_job& job) {
    try {
        job.workers.emplace_back(&zn_job::work, &job);
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

zn_job* startSearch(const zn_params* params) {
    FilterConfig config;
    if (!buildConfig(params, config)) return nullptr;

    int64_t startId = 1;
    if (params->seed && params->seed[0] != '\0') {
        if (!validSeedText(params->seed)) {
            setError(std::string("invalid start seed '") + params->seed +
                     "' (use 1-8 characters from 1-9 and A-Z)");
            return nullptr;
        }
        startId = Seed(std::string(params->seed)).getID();
    }
    const int workers = params->threads >= 1 ? params->threads : defaultWorkerCount();

    std::unique_ptr<zn_job> job(new zn_job);
    job->config = config;
    job->startId = startId;
    job->prefilter.reset(new Prefilter(job->config));
    job->workers.reserve(static_cast<size_t>(workers));
    job->activeWorkers.store(workers);
    for (int i = 0; i < workers; ++i) {
        if (!startWorker(*job)) {
            // Count only the workers that run, so the poll can see them end.
            job->activeWorkers.fetch_sub(workers - i);
            break;
        }
    }
    if (job->workers.empty()) {
        setError("could not start a search thread");
        return nullptr;
    }
    return job.release();
}

}  // namespace

extern "C" {

zn_job* zn_search_start(const zn_params* params) {
    return guardedCall([&] { return startSearch(params); }, static_cast<zn_job*>(nullptr));
}

int zn_search_poll(zn_job* job, char* out, uint64_t* progress) {
    if (!job) return ZN_NO_JOB;
    const int32_t active = job->activeWorkers.load();
    if (progress) *progress = job->progress.load();
    if (job->found.load()) {
        if (out) {
            std::lock_guard<std::mutex> lock(job->mutex);
            std::memcpy(out, job->result, sizeof job->result);
        }
        return ZN_FOUND;
    }
    if (job->cancelled.load()) return ZN_CANCELLED;
    return active == 0 ? ZN_EXHAUSTED : ZN_RUNNING;
}

void zn_search_cancel(zn_job* job) {
    if (!job) return;
    job->cancelled.store(true);
    job->stop.store(true);
}

void zn_search_free(zn_job* job) {
    if (!job) return;
    job->stop.store(true);
    for (std::thread& worker : job->workers)
        if (worker.joinable()) worker.join();
    delete job;
}

}  // extern "C"
