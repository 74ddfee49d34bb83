// SeedFacts in weights mode: each ante's boss, vouchers and tags drawn in order from the ante's one start stream.
#include <algorithm>

#include "filter_programs/draw_helpers.h"
#include "filter_programs/seed_facts.h"

// Brings every not-yet-started ante up to min(ante, 8), lowest first. An ante already started
// costs nothing, and nothing beyond 8 is drawn.
void SeedFacts::needStart(int ante) {
    const FilterProgram::Tables& tables = program->tables;
    const int end = std::min(ante, 8);
    // Antes strictly in order: the voucher and boss draws depend on earlier antes.
    for (int a = antesStarted + 1; a <= end; ++a) {
        antesStarted = a;
        touch(a);
        startNode[a] = instance->node_ref(tables.weightStartKey[a]);
        const FilterProgram::WPool& tags = tables.weightTagPools[a];
        const int32_t tagCount = static_cast<int32_t>(tags.ids.size());
        // Ante 1 sets up the run-wide state (available vouchers, owned vouchers, boss uses) that
        // later antes read and change.
        if (a == 1) {
            const size_t count = data->vouchers.size();
            availableVouchers.resize(count);
            for (size_t i = 0; i < count; ++i)
                availableVouchers[i] = data->vouchers[i].unlockedAtStart ? data->vouchers[i].id : -1;
            ownedVouchers.assign(count, 0);
            bossUses.assign(data->bosses.size(), 0);
            // Ante 1 draws its boss first; later antes draw it last.
            startBlinds(1);
            startVouchers(1);
            smallTag[1] = drawWeighted(*instance, startNode[1], tags.ids.data(), tags.cumulative.data(), tagCount);
            bigTag[1] = drawWeighted(*instance, startNode[1], tags.ids.data(), tags.cumulative.data(), tagCount);
        } else {
            startVouchers(a);
            smallTag[a] = drawWeighted(*instance, startNode[a], tags.ids.data(), tags.cumulative.data(), tagCount);
            bigTag[a] = drawWeighted(*instance, startNode[a], tags.ids.data(), tags.cumulative.data(), tagCount);
            startBlinds(a);
        }
    }
}

// Skips two steps of the start stream, then draws the boss among those allowed in this ante with
// the fewest uses so far, weighted. Example: allowed bosses used 0, 1 and 0 times leave only the
// two unused ones. Uses saturate at 255.
void SeedFacts::startBlinds(int ante) {
    // Per-thread scratch lists, cleared on each call, so no contents carry between antes.
    static thread_local std::vector<int32_t> ids;
    static thread_local std::vector<double> cum;
    double* node = startNode[ante];
    advance(node);
    advance(node);
    ids.clear();
    cum.clear();
    const auto& bosses = data->bosses;
    if (!bosses.empty()) {
        const uint32_t bit = 1u << ante;
        int least = 255;
        for (size_t i = 0; i < bosses.size(); ++i)
            if (bosses[i].anteMask & bit) least = std::min(least, static_cast<int>(bossUses[i]));
        double sum = 0;
        for (size_t i = 0; i < bosses.size(); ++i) {
            if (!(bosses[i].anteMask & bit) || bossUses[i] != least) continue;
            ids.push_back(static_cast<int32_t>(i));
            sum = sum + bosses[i].weight;
            cum.push_back(sum);
        }
    }
    if (ids.empty()) {
        // With no allowed boss the stream still advances once in place of the draw, so the ante's
        // later draws keep their positions.
        advance(node);
        bossOf[ante] = -1;
        return;
    }
    const int32_t pos = drawWeighted(*instance, node, ids.data(), cum.data(), static_cast<int32_t>(ids.size()));
    if (pos < 0) {
        bossOf[ante] = -1;
        return;
    }
    if (bossUses[static_cast<size_t>(pos)] < 255) ++bossUses[static_cast<size_t>(pos)];
    bossOf[ante] = bosses[static_cast<size_t>(pos)].id;
}

// Draws vouchersPerAnte times, clamped to 0 and to the number of available vouchers, over the
// available vouchers, weighted. Only the first draw names the ante's voucher; later ones just move
// the stream.
void SeedFacts::startVouchers(int ante) {
    static thread_local std::vector<int32_t> ids;
    static thread_local std::vector<double> weights;
    static thread_local std::vector<double> cum;
    double* node = startNode[ante];
    ids.clear();
    weights.clear();
    const auto& vouchers = data->vouchers;
    for (size_t i = 0; i < vouchers.size(); ++i) {
        if (availableVouchers[i] == -1) continue;
        ids.push_back(static_cast<int32_t>(i));
        weights.push_back(vouchers[i].weight);
    }
    voucherOf[ante] = -1;
    if (ids.empty()) {
        advance(node);
        return;
    }
    const size_t k = std::min(static_cast<size_t>(std::max(data->vouchersPerAnte, 0)), ids.size());
    for (size_t j = 0; j < k; ++j) {
        // Cumulative weights are rebuilt on each pass because a drawn voucher's weight changes to
        // 10.
        cum.clear();
        double sum = 0;
        for (double w : weights) {
            sum = sum + w;
            cum.push_back(sum);
        }
        const int32_t pos = drawWeighted(*instance, node, ids.data(), cum.data(), static_cast<int32_t>(ids.size()));
        if (pos == -1) break;  // every attempt landed on vouchers already drawn
        if (j == 0) voucherOf[ante] = vouchers[static_cast<size_t>(pos)].id;
        // A drawn voucher stays in the list with weight 10 as a placeholder:
        // a later draw landing on it draws again.
        for (size_t e = 0; e < ids.size(); ++e) {
            if (ids[e] != pos) continue;
            ids[e] = -1;
            weights[e] = 10;
        }
    }
    // Only the first voucher of the ante is bought.
    if (voucherOf[ante] != -1) buyVoucher(voucherOf[ante]);
}
