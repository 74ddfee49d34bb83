// The range scan: consecutive positions through the Prefilter (when it has
// checks) and the full check, with progress counted in batches.
#include <algorithm>
#include <cstring>

#include "game_model/game_rules.h"
#include "game_model/instance.h"
#include "game_model/stream_keys.h"
#include "game_model/stream_lanes.h"
#include "search_api/legacy_filter.h"
#include "search_api/search_job.h"

namespace {

// The full check of one fresh run.
struct FullCheck {
    const FilterConfig& config;
    bool programOnly;

    explicit FullCheck(const FilterConfig& c) : config(c), programOnly(!c.hasFixedCriteria() && c.program) {}

    bool operator()(Instance& run) const {
        if (programOnly) return config.program->matches(run);
        return zarnithFilter(run, config) > 0;
    }
};

// Moves a seed forward to the target position; within a run of 8-character
// seeds that share their last seven characters it jumps in one step.
void walkTo(Seed& seed, int64_t& at, int64_t target) {
    while (at < target) {
        if (seed.length == SEED_MAX_LENGTH) {
            const int64_t room = SEED_ALPHABET - 1 - seed.chars[SEED_MAX_LENGTH - 1];
            const int64_t steps = std::min(room, target - at);
            if (steps > 0) {
                seed.raiseFirst(static_cast<int>(steps));
                at += steps;
                continue;
            }
        }
        seed.next();
        ++at;
    }
}

// The fresh runs of the prefilter's survivors: one Seed that follows them
// (its pseudohash cache stays warm across neighbours) and one Instance reset
// for each, as the plain path resets its run.
class SurvivorRuns {
public:
    explicit SurvivorRuns(int64_t first) : seed_(static_cast<long long>(first)), at_(first), run_(seed_) {}

    Instance& at(int64_t position) {
        if (position != at_) {
            walkTo(seed_, at_, position);
            run_.resetForSeed();
        }
        return run_;
    }

private:
    Seed seed_;
    int64_t at_;
    Instance run_;
};

static_assert(PROGRESS_BATCH % Prefilter::MAX_STRETCH == 0 && Prefilter::MAX_STRETCH % Prefilter::MAX_LANES == 0,
              "stretches gather progress where batches of eight would");

// Whether a scan stops at a match: always without a sink.
bool stopsAt(int64_t position, MatchSink onMatch, void* context) { return !onMatch || !onMatch(position, context); }

int64_t scanBatches(const FullCheck& check, const Prefilter& prefilter, int64_t first, int64_t count,
                    const std::atomic<bool>& stop, std::atomic<uint64_t>& progress, MatchSink onMatch,
                    void* context) {
    Seed walker(first);
    Prefilter::Stretch scratch;
    bool pass[Prefilter::MAX_STRETCH];
    SurvivorRuns survivors(first);
    uint64_t pending = 0;
    // Stretches of 8, 8, 16, 32, 64, 128 and then 256 positions: a range that
    // ends at an early match computes few verdicts past it, the stop flag is
    // tested once per stretch, and every stretch ends where a batch of eight
    // would, so 4096 seeds of progress gather at the same positions.
    for (int64_t done = 0;;) {
        if (stop.load(std::memory_order_relaxed) || done >= count) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return -1;
        }
        const int64_t stretch = std::min<int64_t>(Prefilter::MAX_STRETCH, std::max<int64_t>(done, Prefilter::MAX_LANES));
        const int n = static_cast<int>(std::min<int64_t>(stretch, count - done));
        prefilter.runStretch(walker, n, pass, scratch);
        for (int i = 0; i < n; ++i) {
            if (!pass[i]) continue;
            Instance& run = survivors.at(first + done + i);
            if (scratch.stateKey) run.primeNode(*scratch.stateKey, scratch.keyState[i]);
            if (check(run) && stopsAt(first + done + i, onMatch, context)) {
                progress.fetch_add(pending + static_cast<uint64_t>(i), std::memory_order_relaxed);
                return first + done + i;
            }
        }
        pending += static_cast<uint64_t>(n);
        if (pending >= PROGRESS_BATCH) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            pending = 0;
        }
        done += n;
    }
}

// The start states of the streams a check opens first, for several
// consecutive seeds at once. Checks open the same first streams seed after
// seed, and each start state is a chain of dependent hash steps, one per key
// character; computed for several seeds side by side the chains overlap. The
// keys are those the latest check created first; a primed state is the one
// Instance::node_ref would create, so a key that goes unused costs time, never
// a result.
class StreamPrimer {
public:
    static constexpr int PRIMED = 16;
    static constexpr int MAX_LEARNED = 4;  // keys learned from the checks
    static constexpr int MAX_KEYS = 6;     // with the program's likely streams

    // `likely` to `likelyEnd`: streams to prime besides the learned ones.
    StreamPrimer(int64_t first, const std::string* likely, const std::string* likelyEnd)
        : ahead_(static_cast<long long>(first)), likely_(likely), likelyEnd_(likelyEnd) {}

    // Learns the keys to prime from a checked run: the primed keys whose
    // stream moved, then the keys the check created, in the order it did.
    void learn(const Instance& run, int slot) {
        int kept = 0;
        const int opened = run.inlineNodeCount();
        for (int k = 0; k < keys_ && k < opened; ++k) {
            if (run.inlineNode(k).state == states_[k][slot]) continue;  // not drawn from
            if (kept < MAX_LEARNED) keep(kept++, run.inlineNode(k));
        }
        for (int k = keys_; k < opened && kept < MAX_LEARNED; ++k) keep(kept++, run.inlineNode(k));
        learned_ = kept;
    }

    // The states of the next `count` positions (at most PRIMED): the walker
    // moves on in step with the scan's own seed.
    void prime(int count) {
        keys_ = learned_;
        for (int k = 0; k < keys_; ++k) {
            keyLength_[k] = learnedLength_[k];
            std::memcpy(key_[k], learnedKey_[k], static_cast<size_t>(keyLength_[k]));
        }
        // Then the streams the program expects, where not learned already.
        for (const std::string* likely = likely_; likely != likelyEnd_ && keys_ < MAX_KEYS; ++likely) {
            const size_t length = likely->size();
            if (length > static_cast<size_t>(Instance::NODE_KEY_CAPACITY)) continue;
            bool known = false;
            for (int k = 0; k < keys_ && !known; ++k)
                known = static_cast<size_t>(keyLength_[k]) == length &&
                        std::memcmp(key_[k], likely->data(), length) == 0;
            if (known) continue;
            keyLength_[keys_] = static_cast<int>(length);
            std::memcpy(key_[keys_], likely->data(), length);
            ++keys_;
        }
        for (int k = 0; k < keys_; ++k) head_[k] = Instance::keyHead(key_[k], static_cast<size_t>(keyLength_[k]));
        primeStates(count);
    }

    // Resets the run for the i-th primed position, with its seed hash and
    // the primed streams.
    void fill(Instance& run, int i) const {
        run.resetForSeed(hashed_[i]);
        for (int k = 0; k < keys_; ++k)
            run.primeNewNode(key_[k], static_cast<size_t>(keyLength_[k]), head_[k], states_[k][i]);
    }

private:
    // The hash of the seed text alone (hashed_) and the keys' start states.
    // An 8-character seed shares all but its first character with its
    // neighbours, so only that last step of its part is new: it runs side by
    // side over the positions; shorter seeds take the cached walk.
    void primeStates(int count) {
        // Row k < keys_ for the keys, row keys_ for the seed text alone.
        double code[PRIMED], eight[PRIMED];
        double suffix[MAX_KEYS + 1][PRIMED], whole[MAX_KEYS + 1][PRIMED];
        for (int i = 0; i < count; ++i) {
            const bool isEight = ahead_.length == SEED_MAX_LENGTH;
            eight[i] = isEight ? 1.0 : 0.0;
            code[i] = isEight ? static_cast<double>(seedChars[ahead_.chars[SEED_MAX_LENGTH - 1]]) : 0.0;
            // The lane loops read both; the one not chosen need only be a
            // state they accept.
            for (int k = 0; k <= keys_; ++k) {
                const int length = k < keys_ ? keyLength_[k] : 0;
                suffix[k][i] = isEight ? ahead_.suffixPart(length) : 0.5;
                whole[k][i] = isEight ? 0.0 : ahead_.pseudohash(length);
            }
            ahead_.next();
        }
        double flag[PRIMED];
        streamStartLanes("", 0, {code, suffix[keys_], whole[keys_], eight}, hashed_, flag, count);
        for (int k = 0; k < keys_; ++k)
            streamStartLanes(key_[k], static_cast<size_t>(keyLength_[k]), {code, suffix[k], whole[k], eight},
                             states_[k], flag, count);
    }

    void keep(int k, const Instance::Node& node) {
        learnedLength_[k] = node.keyLength;
        std::memcpy(learnedKey_[k], node.key, node.keyLength);
    }

    Seed ahead_;
    const std::string* likely_ = nullptr;
    const std::string* likelyEnd_ = nullptr;
    int keys_ = 0;     // keys primed in the current group
    int learned_ = 0;  // keys to prime in the next group
    int keyLength_[MAX_KEYS] = {};
    char key_[MAX_KEYS][Instance::NODE_KEY_CAPACITY] = {};
    uint64_t head_[MAX_KEYS] = {};
    int learnedLength_[MAX_KEYS] = {};
    char learnedKey_[MAX_KEYS][Instance::NODE_KEY_CAPACITY] = {};
    double states_[MAX_KEYS][PRIMED] = {};
    double hashed_[PRIMED] = {};
};

// The streams the first of the fixed criteria that zarnithFilter tests opens
// on most seeds, as [returned, end); empty when none is known.
const std::string* fixedCriteriaStreams(const FilterConfig& config, const std::string*& end) {
    static const std::string PACK[] = {RandomType::Shop_Pack + "1"};
    static const std::string VOUCHER[] = {RandomType::Voucher + "1", redrawKey(RandomType::Voucher + "1", 2)};
    static const std::string TAG[] = {RandomType::Tags + "1", redrawKey(RandomType::Tags + "1", 2)};
    static const std::string SOUL[] = {RandomType::Soul + RandomType::Tarot + "1"};
    const std::string* first = nullptr;
    end = nullptr;
    auto use = [&first, &end](const std::string* keys, size_t count) {
        first = keys;
        end = keys + count;
    };
    if (config.pack != RETRY)
        use(PACK, 1);
    else if (config.voucher != RETRY || config.observatory)
        use(VOUCHER, 2);
    else if (config.tag != RETRY)
        use(TAG, 2);
    else if (config.souls > 0)
        use(SOUL, 1);
    return first;
}

int64_t scanPlain(const FullCheck& check, int64_t first, int64_t count, const std::atomic<bool>& stop,
                  std::atomic<uint64_t>& progress, MatchSink onMatch, void* context) {
    Seed seed(first);
    Instance run(seed);
    // Fixed criteria check a copy of the run, whose streams the primer never
    // sees: only programs learn their keys; fixed criteria have theirs primed.
    const std::string* likely = nullptr;
    const std::string* likelyEnd = nullptr;
    if (check.programOnly) {
        const std::vector<std::string>& streams = check.config.program->plan.likelyStreams;
        likely = streams.data();
        likelyEnd = streams.data() + streams.size();
    } else {
        likely = fixedCriteriaStreams(check.config, likelyEnd);
    }
    StreamPrimer primer(first, likely, likelyEnd);
    const bool priming = likely != likelyEnd;
    const bool learning = check.programOnly;
    uint64_t pending = 0;
    int primed = 0;  // primed positions of the current group
    int slot = 0;    // the current position's place in it
    for (int64_t i = 0; i < count; ++i) {
        if (stop.load(std::memory_order_relaxed)) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return -1;
        }
        if (priming) {
            if (slot == primed) {
                primed = static_cast<int>(std::min<int64_t>(StreamPrimer::PRIMED, count - i));
                primer.prime(primed);
                slot = 0;
            }
            primer.fill(run, slot++);
        }
        if (check(run) && stopsAt(first + i, onMatch, context)) {
            progress.fetch_add(pending, std::memory_order_relaxed);
            return first + i;
        }
        // The next group primes what the last seed of this one learned.
        if (learning && slot == primed) primer.learn(run, slot - 1);
        if (++pending == PROGRESS_BATCH) {
            progress.fetch_add(PROGRESS_BATCH, std::memory_order_relaxed);
            pending = 0;
        }
        seed.next();
        if (!priming) run.resetForSeed();  // the primer resets it with its streams
    }
    progress.fetch_add(pending, std::memory_order_relaxed);
    return -1;
}

}  // namespace

int64_t scanRangeEach(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count,
                      const std::atomic<bool>& stop, std::atomic<uint64_t>& progress, MatchSink onMatch,
                      void* context) {
    const FullCheck check(config);
    if (prefilter && !prefilter->checks.empty())
        return scanBatches(check, *prefilter, first, count, stop, progress, onMatch, context);
    return scanPlain(check, first, count, stop, progress, onMatch, context);
}

int64_t scanRange(const FilterConfig& config, const Prefilter* prefilter, int64_t first, int64_t count,
                  const std::atomic<bool>& stop, std::atomic<uint64_t>& progress) {
    return scanRangeEach(config, prefilter, first, count, stop, progress, nullptr, nullptr);
}
