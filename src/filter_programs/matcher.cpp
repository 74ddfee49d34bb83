// The matcher: one condition at one ante against a seed's facts, whole programs, and the start prediction.
#include <algorithm>

#include "filter_programs/filter_program.h"
#include "filter_programs/seed_facts.h"
#include "game_model/instance.h"

namespace {

// Looks only at the first n cards, clamped to the list's size; a negative or zero n checks nothing
// and gives false. For example, n=3 with five cards checks indices 0 to 2, and an edition counts
// when editionAny is set or it equals c.edition.
bool anyCardWith(const std::vector<SeedFacts::Card>& cards, int n, const Condition& c) {
    const size_t end = std::min(cards.size(), static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < end; ++i)
        if (cards[i].id == c.id && (c.editionAny || cards[i].edition == c.edition)) return true;
    return false;
}

}  // namespace

// n Souls must come in the ante, of which the first soulIndex belong to earlier conditions. For
// example, packs 2 and soulIndex 1 give n=3, and only Souls 2 and 3 are checked.
bool SeedFacts::holdsSoul(const Condition& c, int a) {
    const int n = c.packs + c.soulIndex;
    if (needSouls(a, n) < n) return false;
    // With any legendary and any edition, the count of Souls alone decides.
    if (c.id == -1 && c.editionAny) return true;
    const bool range = c.anteFrom != c.anteTo;
    // A single-ante condition skips the Souls that earlier antes' conditions claim.
    const int base = range ? 0 : program->plan.soulsBefore[a - 1];
    // A ranged condition in weights mode reads the ante's own legendaries; otherwise it reads the
    // run-wide list shifted by base.
    const bool perAnte = range && data->weights;
    for (int j = c.soulIndex + 1; j <= n; ++j) {
        const int32_t joker = perAnte ? legendInAnte(a, j) : legend(base + j);
        if (c.id != -1 && joker != c.id) return false;
        if (!c.editionAny && soulEdition(a, j) != c.edition) return false;
    }
    return true;
}

bool SeedFacts::holdsAt(const Condition& c, int a) {
    // The per-ante arrays hold 9 entries indexed by ante, so only antes 1 to 8 can be read.
    if (a < 1 || a > 8) return false;
    switch (c.kind) {
        case ConditionKind::Tag: {
            // Weights mode starts every ante up to a, in order; otherwise the tags of every needed
            // ante are drawn once per seed.
            if (data->weights)
                needStart(a);
            else
                needTags();
            if (c.blind == Blind::Small) return smallTag[a] == c.id;
            if (c.blind == Blind::Big) return bigTag[a] == c.id;
            // Any other blind value accepts either tag.
            return smallTag[a] == c.id || bigTag[a] == c.id;
        }
        case ConditionKind::Voucher:
            if (data->weights)
                needStart(a);
            else
                needVouchers();
            return voucherOf[a] == c.id;
        case ConditionKind::Pack: {
            const std::vector<int32_t>& list = needPacks(a, c.within);
            // needPacks may return more than asked, so the end is cut at `within`.
            const auto end = list.begin() + std::min(list.size(), static_cast<size_t>(std::max(c.within, 0)));
            return std::find(list.begin(), end, c.id) != end;
        }
        case ConditionKind::Joker: {
            if (c.fromBuffoon) {
                // The Buffoon packs' jokers lie one after another in one list, so size times packs
                // of them are searched.
                const int n = c.size * c.packs;
                return n >= 1 && anyCardWith(needBuffoon(a, n), n, c);
            }
            const int n = c.within;
            return n >= 1 && anyCardWith(needShop(a, n), n, c);
        }
        case ConditionKind::Soul:
            return holdsSoul(c, a);
        case ConditionKind::Boss:
            if (data->weights)
                needStart(a);
            else
                needBosses();
            return bossOf[a] == c.id;
        case ConditionKind::Card: {
            // Arcana to Spectral are the pack sources; the card counts if it is in any of the
            // first `packs` packs.
            if (c.source >= CardSource::Arcana && c.source <= CardSource::Spectral) {
                if (c.packs < 1) return false;
                const auto& list = needCardPacks(a, static_cast<int>(c.source), c.packs);
                for (int i = 0; i < c.packs; ++i) {
                    const std::vector<int32_t>& pack = list[static_cast<size_t>(i)];
                    if (std::find(pack.begin(), pack.end(), c.id) != pack.end()) return true;
                }
                return false;
            }
            if (c.within < 1) return false;
            // A shop card is looked for whatever its edition.
            const std::vector<Card>& cards = needShop(a, c.within);
            for (int i = 0; i < c.within; ++i)
                if (cards[static_cast<size_t>(i)].id == c.id) return true;
            return false;
        }
        default:
            return false;
    }
}

bool FilterProgram::matches(Instance& instance) const {
    // One object per thread keeps its list storage across seeds; reset rebinds it to this program
    // and run.
    static thread_local SeedFacts facts;
    facts.reset(this, &instance);
    bool result = true;
    for (const Condition& c : ordered) {
        bool held = false;
        // A condition holds if any ante of its range holds. The first failing condition ends the
        // search, so draws for later conditions are skipped.
        for (int a = c.anteFrom; a <= c.anteTo && !held; ++a) held = facts.holdsAt(c, a);
        if (!held) {
            result = false;
            break;
        }
    }
    // Nothing of this seed may reach the next one.
    facts.reset(nullptr, nullptr);
    return result;
}

bool FilterProgram::matches(Seed& seed) const {
    Instance instance(seed);
    return matches(instance);
}

StartPrediction FilterProgram::predictStart(std::shared_ptr<const GameData> data, Seed& seed) {
    const std::unique_ptr<FilterProgram> program = planEveryAnte(std::move(data), 1);

    Instance instance(seed);
    SeedFacts facts;
    facts.reset(program.get(), &instance);
    // Only ante 1's entries are returned: weights mode starts ante 1, otherwise tags, vouchers and
    // bosses are drawn separately.
    if (program->data->weights) {
        facts.needStart(1);
    } else {
        facts.needTags();
        facts.needVouchers();
        facts.needBosses();
    }
    return {facts.smallTag[1], facts.bigTag[1], facts.voucherOf[1], facts.bossOf[1]};
}
