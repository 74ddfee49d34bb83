// SeedFacts: binding and reset, and the tags, vouchers and bosses of the antes a program needs.
#include "filter_programs/seed_facts.h"

#include <algorithm>

#include "filter_programs/draw_helpers.h"
#include "game_model/stream_keys.h"

namespace {

// Set bits of x. Written out: without a population-count instruction in the
// target, std::bitset::count can become a library call.
int bitCount(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// The n-th (from 0) of the bosses in `eligible` that are not in `used`, in
// list order; `list` holds the eligible bosses in that order.
size_t nthFreshBoss(const std::vector<int32_t>& list, uint64_t eligible, uint64_t used, int n) {
    int index = n;
    // Each used boss ranked at or before the index moves it one further.
    for (uint64_t left = eligible & used; left != 0; left &= left - 1) {
        const int rank = bitCount(eligible & ((left & (~left + 1)) - 1));
        if (rank > index) break;
        ++index;
    }
    return static_cast<size_t>(list[static_cast<size_t>(index)]);
}

bool noExclusion(int) { return false; }

}  // namespace

void SeedFacts::reset(const FilterProgram* boundProgram, Instance* boundInstance) {
    program = boundProgram;
    data = boundProgram ? boundProgram->data.get() : nullptr;
    instance = boundInstance;

    tagsDone = false;
    vouchersDone = false;
    bossesDone = false;
    antesStarted = 0;
    legends.clear();
    // The other antes still hold what a reset left them.
    for (int a = 0; a <= 8; ++a)
        if (touched_ & (1u << a)) forgetAnte(a);
    touched_ = 0;
}

void SeedFacts::forgetAnte(int a) {
    startNode[a] = nullptr;
    legendNode[a] = nullptr;
    anteLegends[a].clear();
    packs[a].clear();
    packNode[a] = nullptr;
    soulCount[a] = 0;
    soulsExhausted[a] = false;
    soulNode[a] = nullptr;
    soulEditionNode[a] = nullptr;
    soulEditions[a].clear();
    shop[a].started = false;
    shop[a].cards.clear();
    buffoon[a].started = false;
    buffoon[a].cards.clear();
    for (CardPackState& state : cardPacks[a]) {
        state.started = false;
        state.cardNode = nullptr;
        // The pack lists go to the spares with their storage.
        for (auto& pack : state.packs) sparePacks_.push_back(std::move(pack));
        state.packs.clear();
    }
}

void SeedFacts::needTags() {
    if (tagsDone) return;
    tagsDone = true;
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    const int last = std::min(plan.lastTagAnte, 8);
    for (int a = 1; a <= last; ++a) {
        if (!plan.tagNeeded[a]) continue;
        double* node = instance->node_ref(tables.tagKeys[a].key);
        smallTag[a] = pick(*instance, tables.tagKeys[a], node, tables.tagIds[a], data->pad, &noExclusion);
        // The big blind continues the same stream and its redraw streams.
        bigTag[a] = pick(*instance, tables.tagKeys[a], node, tables.tagIds[a], data->pad, &noExclusion);
    }
}

void SeedFacts::buyVoucher(int32_t id) {
    const FilterProgram::Tables& tables = program->tables;
    if (id < 0 || static_cast<size_t>(id) >= tables.voucherIndex.size()) return;
    const int32_t q = tables.voucherIndex[static_cast<size_t>(id)];
    if (q < 0) return;
    ownedVouchers[static_cast<size_t>(q)] = 1;
    availableVouchers[static_cast<size_t>(q)] = -1;
    for (int32_t d : tables.voucherDependents[static_cast<size_t>(q)]) {
        const GameData::Voucher& voucher = data->vouchers[static_cast<size_t>(d)];
        if (!voucher.unlockable || ownedVouchers[static_cast<size_t>(d)]) continue;
        bool ready = true;
        for (int32_t r : voucher.required) {
            int32_t j = r >= 0 && static_cast<size_t>(r) < tables.voucherIndex.size()
                            ? tables.voucherIndex[static_cast<size_t>(r)]
                            : -1;
            if (j < 0 || !ownedVouchers[static_cast<size_t>(j)]) {
                ready = false;
                break;
            }
        }
        if (ready) availableVouchers[static_cast<size_t>(d)] = voucher.id;
    }
}

void SeedFacts::needVouchers() {
    if (vouchersDone) return;
    vouchersDone = true;
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    const size_t count = data->vouchers.size();
    availableVouchers.resize(count);
    for (size_t i = 0; i < count; ++i)
        availableVouchers[i] = data->vouchers[i].unlockedAtStart ? data->vouchers[i].id : -1;
    ownedVouchers.assign(count, 0);
    // Every ante up to the last needed one is drawn: each depends on those before.
    const int last = std::min(plan.lastVoucherAnte, 8);
    for (int a = 1; a <= last; ++a) {
        double* node = instance->node_ref(tables.voucherKeys[a].key);
        int32_t v = pick(*instance, tables.voucherKeys[a], node, availableVouchers, data->pad, &noExclusion);
        voucherOf[a] = v;
        if (v != -1) buyVoucher(v);
    }
}

void SeedFacts::needBosses() {
    if (bossesDone) return;
    bossesDone = true;
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    const auto& bosses = data->bosses;
    uint64_t bossesUsed = 0;  // bit i: boss i drawn before (lists of up to 64 bosses)
    bool countingUses = false;  // bossUses is filled once a draw needs the counts
    // One stream for every ante, without an ante in its key.
    double* node = instance->node_ref(RandomType::Boss);
    const int last = std::min(plan.lastBossAnte, 8);
    for (int a = 1; a <= last; ++a) {
        bossOf[a] = -1;
        if (bosses.empty()) continue;
        // While some boss allowed in the ante is unused, the candidates are
        // exactly those: no pass over the whole list.
        const uint64_t fresh = tables.bossEligible[a] & ~bossesUsed;
        if (fresh != 0) {
            const int n = bitCount(fresh);
            const size_t c = nthFreshBoss(tables.bossEligibleList[a], tables.bossEligible[a], bossesUsed,
                                          drawIndex(*instance, node, n));
            if (countingUses) ++bossUses[c];
            bossesUsed |= uint64_t{1} << c;
            bossOf[a] = bosses[c].id;
            continue;
        }
        if (!countingUses) {
            // Until now every drawn boss was fresh, so each was used once.
            countingUses = true;
            bossUses.assign(bosses.size(), 0);
            for (size_t i = 0; i < bosses.size() && i < 64; ++i) bossUses[i] = (bossesUsed >> i) & 1;
        }
        const uint32_t bit = 1u << a;
        // The bosses of the ante used least so far, in one pass.
        const size_t count = bosses.size();
        const GameData::Boss* boss = bosses.data();
        const uint8_t* uses = bossUses.data();
        int least = 256;
        bossCandidates.clear();
        for (size_t i = 0; i < count; ++i) {
            if (!(boss[i].anteMask & bit)) continue;
            if (uses[i] < least) {
                least = uses[i];
                bossCandidates.clear();
            }
            if (uses[i] == least) bossCandidates.push_back(static_cast<int32_t>(i));
        }
        if (bossCandidates.empty()) continue;  // the stream is not advanced
        const int32_t c = bossCandidates[static_cast<size_t>(
            drawIndex(*instance, node, static_cast<int32_t>(bossCandidates.size())))];
        if (bossUses[static_cast<size_t>(c)] < 255) ++bossUses[static_cast<size_t>(c)];
        if (c < 64) bossesUsed |= uint64_t{1} << c;
        bossOf[a] = bosses[static_cast<size_t>(c)].id;
    }
}
