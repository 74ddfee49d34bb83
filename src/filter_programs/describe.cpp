// FilterProgram::describe: a seed's facts ante by ante, one line per ante.
#include <algorithm>

#include "filter_programs/filter_program.h"
#include "filter_programs/seed_facts.h"
#include "game_model/instance.h"

namespace {

// Labels of the card-pack fields by pack kind.
const char* const CARD_PACK_LABELS[4] = {"", " arcana=", " celestial=", " spectralpacks="};

// An id as its escaped key, or "-" for none.
void appendKey(std::string& out, const GameData& data, int32_t id) {
    if (id == -1)
        out += '-';
    else
        out += GameData::encodeWord(data.keyOf(id));
}

void appendIds(std::string& out, const GameData& data, const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out += ',';
        appendKey(out, data, ids[i]);
    }
}

}  // namespace

// Clamps the three counts, builds a program planned for every ante from the data, then asks a
// SeedFacts over an Instance of the seed for each ante's facts. Fields are written in a fixed
// order: ante, small, big, voucher, boss, shop, packs, legend, arcana, celestial, spectralpacks,
// buffoon.
std::string FilterProgram::describe(std::shared_ptr<const GameData> data, Seed& seed, int antes, int shops,
                                    int packs) {
    // Out-of-range counts are pulled in rather than refused: antes=0 gives 1 and antes=12 gives 8;
    // shops is kept to 0..64 and packs to 0..32.
    antes = std::min(std::max(antes, 1), 8);
    shops = std::min(std::max(shops, 0), 64);
    packs = std::min(std::max(packs, 0), 32);

    // g refers to the program's own data, so the program must stay alive while the lines are
    // built.
    const std::unique_ptr<FilterProgram> program = planEveryAnte(std::move(data), antes);
    const GameData& g = *program->data;

    Instance instance(seed);
    SeedFacts facts;
    facts.reset(program.get(), &instance);
    // Without weights, tags, vouchers and bosses are requested once for the whole run. With
    // weights, needStart(a) requests them ante by ante before that ante's small, big, voucher and
    // boss fields are read.
    if (!g.weights) {
        facts.needTags();
        facts.needVouchers();
        facts.needBosses();
    }

    std::string out;
    for (int a = 1; a <= antes; ++a) {
        if (g.weights) facts.needStart(a);
        out += "ante=";
        out += std::to_string(a);
        out += " small=";
        appendKey(out, g, facts.smallTag[a]);
        out += " big=";
        appendKey(out, g, facts.bigTag[a]);
        out += " voucher=";
        appendKey(out, g, facts.voucherOf[a]);
        out += " boss=";
        appendKey(out, g, facts.bossOf[a]);

        out += " shop=";
        // Only the first shops entries of the returned list are read. An edition follows a card
        // after '/' only when there is a card and it has an edition.
        const auto& cards = facts.needShop(a, shops);
        for (int i = 0; i < shops; ++i) {
            const SeedFacts::Card& card = cards[static_cast<size_t>(i)];
            if (i > 0) out += ',';
            appendKey(out, g, card.id);
            if (card.id != -1 && card.edition != -1) {
                out += '/';
                appendKey(out, g, card.edition);
            }
        }

        out += " packs=";
        const auto& shopPacks = facts.needPacks(a, packs);
        for (int i = 0; i < packs; ++i) {
            if (i > 0) out += ',';
            appendKey(out, g, shopPacks[static_cast<size_t>(i)]);
        }

        out += " legend=";
        // There are two legend slots. With weights the joker depends on the ante; without weights
        // it comes from facts.legend(i) for every ante. The edition is appended whenever it is not
        // -1.
        for (int i = 1; i <= 2; ++i) {
            const int32_t edition = facts.soulEdition(a, i);
            const int32_t joker = g.weights ? facts.legendInAnte(a, i) : facts.legend(i);
            if (i > 1) out += ',';
            appendKey(out, g, joker);
            if (edition != -1) {
                out += '/';
                appendKey(out, g, edition);
            }
        }

        // Kinds 1 to 3 index CARD_PACK_LABELS; its entry 0 is never used. Two packs are requested
        // per kind, and the second is written after '|' only when it is non-empty.
        for (int kind = 1; kind <= 3; ++kind) {
            out += CARD_PACK_LABELS[kind];
            const auto& kindPacks = facts.needCardPacks(a, kind, 2);
            appendIds(out, g, kindPacks[0]);
            if (!kindPacks[1].empty()) {
                out += '|';
                appendIds(out, g, kindPacks[1]);
            }
        }

        out += " buffoon=";
        // Four Buffoon jokers are written, each with '/edition' when it has one.
        const auto& jokers = facts.needBuffoon(a, 4);
        for (size_t i = 0; i < 4; ++i) {
            if (i > 0) out += ',';
            appendKey(out, g, jokers[i].id);
            if (jokers[i].edition != -1) {
                out += '/';
                appendKey(out, g, jokers[i].edition);
            }
        }
        // Each ante ends with a newline, so the result has exactly antes lines.
        out += '\n';
    }
    return out;
}
