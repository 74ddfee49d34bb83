// Checks shared by the filter-program fuzzer and its corpus replay: one input, and what every compilation must satisfy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"

namespace filterfuzz {

// A modded game: custom tags with "?", "!" and "-" entries, mod souls,
// drawing without pad, a long pool name and bosses of odd antes.
inline const char* const MODDED_TEXT =
    "gamedata 1\n"
    "pad 0\n"
    "soul 1\n"
    "shop 30 20 2\n"
    "shoprates 4 4 0 2\n"
    "tags 1 tag_a tag_b? - tag_c! tag%20space\n"
    "tags 2 tag_a tag_b tag_c\n"
    "tags 5 tag_late\n"
    "voucher v_a 1 1\n"
    "voucher v_b 0 1 v_a\n"
    "voucher v_c 0 1 v_b v_a\n"
    "voucher v_loop 0 1 v_loop\n"
    "firstpack p_first\n"
    "pack 0 p_arcana_normal\n"
    "pack 0.5 p_spectral_normal\n"
    "cards Tarot c_fool c_tarot? c_gone!\n"
    "cards Planet c_mercury\n"
    "cards Spectral c_familiar c_soul! c_black_hole!\n"
    "modsoul c_gem 0.01 0 Tarot Spectral\n"
    "modsoul c_wisp 0.2 1 Planet\n"
    "rarity 0 Joker1sho j_a j_b? j_c!\n"
    "rarity 0.7 averyveryveryveryveryveryverylongpoolnamesho j_d j_a\n"
    "edition 0.5 e_foil\n"
    "legendary Joker4 j_leg1 j_leg2? j_leg3!\n"
    "boss bl_a 1357\n"
    "boss bl_b -\n"
    "boss bl_c 8\n";

// Weights mode with its pools, shop types and links.
inline const char* const WEIGHTS_TEXT =
    "gamedata 1\n"
    "weights 1\n"
    "soul 1\n"
    "shop 28 20 2\n"
    "streams t sho s\n"
    "vouchersperante 2\n"
    "tags 1 tag_a *5 tag_b? -\n"
    "voucher v_a 1 1 *3\n"
    "packlist p_arcana_normal *2 p_buffoon_normal\n"
    "cards Tarot c_fool c_magician?\n"
    "cards Planet c_mercury\n"
    "cards Spectral c_familiar\n"
    "rarity 0 Joker1sho j_a j_b\n"
    "shoptype Joker 20\n"
    "shoptype Tarot 4 c_fool\n"
    "shoptype Planet 4\n"
    "legendary Joker4 j_leg1 *0 j_leg2\n"
    "link j_a *7 j_b\n"
    "boss bl_a 12345678 *2\n";

// Each fixture text is parsed once, on the first call, into a function-local static. The parse
// error is dropped, so a text that no longer reads becomes a null pointer, and the replay test's
// FixedGameDataRead catches that. Any selector other than 1 or 2 gives null.
inline std::shared_ptr<const GameData> fixedData(int which) {
    static const std::shared_ptr<const GameData> modded = [] {
        std::string error;
        return GameData::parse(MODDED_TEXT, error);
    }();
    static const std::shared_ptr<const GameData> weights = [] {
        std::string error;
        return GameData::parse(WEIGHTS_TEXT, error);
    }();
    if (which == 1) return modded;
    if (which == 2) return weights;
    return nullptr;  // the built-in tables
}

// When s is shorter than head, compare uses only what s has and returns nonzero, so a short string
// gives false instead of reading past its end.
inline bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// The messages that name no line.
inline bool isUnnumberedMessage(const std::string& e) {
    // These are the exact texts of the checks made across conditions. A reworded message that is
    // missing here makes the fuzzer report it as a message without a valid line.
    static const char* const TEXTS[] = {
        "too many conditions (at most 64)",
        "Buffoon pack jokers in the same ante must use the same pack size",
        "soul conditions in the same ante must use the same kind of pack (Arcana or Spectral)",
        "soul conditions in the same ante must use the same pack size",
        "card conditions in the same ante must use the same pack size for each kind of pack",
        "soul and card conditions in the same ante must use the same size of Arcana pack",
        "soul and card conditions in the same ante must use the same size of Spectral pack",
    };
    for (const char* t : TEXTS)
        if (e == t) return true;
    return false;
}

// "line N: " with N from 1 to the number of lines of the text.
inline bool hasLinePrefix(const std::string& e, size_t lineCount) {
    if (!startsWith(e, "line ")) return false;
    size_t i = 5, n = 0;
    while (i < e.size() && e[i] >= '0' && e[i] <= '9' && n <= lineCount) n = n * 10 + (e[i++] - '0');
    return i > 5 && e[5] != '0' && n >= 1 && n <= lineCount && e.compare(i, 2, ": ") == 0 &&
           e.size() > i + 2;
}

// Compiles one input and returns what is wrong with the outcome, or "". The
// first byte chooses the game data, the rest is the filter text.
inline std::string checkInput(const uint8_t* bytes, size_t size) {
    // Empty input keeps the built-in tables and an empty text; otherwise the first byte modulo 3
    // gives 0, 1 or 2 for fixedData.
    const int which = size > 0 ? bytes[0] % 3 : 0;
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1)
                                      : std::string();
    size_t lineCount = 1;
    for (char c : text)
        if (c == '\n' || c == ';') ++lineCount;

    // The sentinel is a value neither outcome should produce. A refusal that leaves it in place
    // gave no message, and a success that changes it wrote to the error text.
    const std::string untouched = "\x01untouched";
    std::string error = untouched;
    auto program = FilterProgram::parse(text, error, fixedData(which));
    if (!program) {
        if (error == untouched || error.empty()) return "refused without a message";
        if (!isUnnumberedMessage(error) && !hasLinePrefix(error, lineCount))
            return "message without a valid line: " + error;
        // A second compilation with a fresh string must refuse again with the same message, so the
        // outcome may not change between two runs on one input.
        std::string again;
        if (FilterProgram::parse(text, again, fixedData(which)) || again != error)
            return "a second compilation differs";
        return "";
    }
    if (error != untouched) return "success changed the error text";
    const FilterProgram& p = *program;
    if (p.conditions.size() > 64) return "more than 64 conditions";
    // Evaluation order only rearranges the conditions, so both lists must have the same length.
    if (p.ordered.size() != p.conditions.size()) return "ordered conditions lost or added";
    for (const auto& c : p.conditions) {
        if (c.kind < ConditionKind::Tag || c.kind > ConditionKind::Card) return "kind out of range";
        if (c.anteFrom < 1 || c.anteFrom > c.anteTo || c.anteTo > 8) return "ante range";
        if (c.within < 1 || c.within > 500 || c.packs < 1 || c.packs > 10) return "count range";
        if (c.size < 2 || c.size > 5 || c.source < CardSource::Shop || c.source > CardSource::Spectral)
            return "size or source";
        if (c.category < 0 || c.category > 2 || c.blind < Blind::Either || c.blind > Blind::Big)
            return "category or blind";
        // Soul conditions are skipped because a soul with no legendary keeps id -1.
        if (c.kind != ConditionKind::Soul && (c.id < 0 || static_cast<size_t>(c.id) >= p.data->keys.size()))
            return "item id outside the key space";
    }
    // soulsBefore is a running total over the antes, so it may never fall from one index to the
    // next. Each ante's rarity flags need one entry per rarity pool of the chosen game data.
    for (int a = 1; a <= 8; ++a) {
        if (p.plan.soulsBefore[a] < p.plan.soulsBefore[a - 1]) return "soulsBefore falls";
        if (p.plan.shopRarityNeeded[a].size() != p.data->rarityPools.size()) return "pool flags unsized";
    }
    return "";
}

}  // namespace filterfuzz
