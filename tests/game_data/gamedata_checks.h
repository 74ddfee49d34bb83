// Test helpers for GameData: the invariant check and a key-based dump.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game_data/gamedata.h"

// Returns the first broken invariant of a finished GameData, or "".
inline std::string brokenInvariant(const GameData& g, bool fromText) {
    // The index must map every key to its position and hold nothing else: with equal sizes and a
    // hit for each key, no extra or stale entry can remain.
    const std::size_t keyCount = g.keys.size();
    if (g.index.size() != keyCount) return "index size";
    for (std::size_t i = 0; i < keyCount; ++i) {
        auto it = g.index.find(g.keys[i]);
        if (it == g.index.end() || it->second != static_cast<int32_t>(i)) return "index entry";
    }
    // validId accepts 0 to keyCount - 1; idOrNone also accepts -1, for places where an entry may
    // name no key.
    auto validId = [&](int32_t id) { return id >= 0 && static_cast<std::size_t>(id) < keyCount; };
    auto idOrNone = [&](int32_t id) { return id == -1 || validId(id); };
    // An entry fails if its flag is above 2, its id lies outside the key table, or its id is -1
    // with any flag but 2.
    auto listOk = [&](const std::vector<GameData::Entry>& list) {
        for (const auto& e : list) {
            if (e.flag > 2 || !idOrNone(e.id)) return false;
            if (e.id == -1 && e.flag != 2) return false;
        }
        return true;
    };
    // Steps must pair thresholds with ids one to one, start at exactly 0, rise strictly and stay
    // below 1. NaN fails these comparisons, and {0, 0.5, 0.5} fails on the repeated value.
    auto stepsOk = [&](const GameData::Steps& s) {
        if (s.thresholds.size() != s.ids.size()) return false;
        for (std::size_t i = 0; i < s.thresholds.size(); ++i) {
            double t = s.thresholds[i];
            if (!(t >= 0 && t < 1)) return false;
            if (i == 0 ? t != 0 : !(t > s.thresholds[i - 1])) return false;
        }
        return true;
    };
    // Checks run in member order and return at the first failure, so the result names a single
    // member even when several are broken.
    if (!g.tags[0].empty()) return "tags[0] not empty";
    for (const auto& list : g.tags)
        if (!listOk(list)) return "tag list";
    for (const auto& v : g.vouchers) {
        if (!validId(v.id)) return "voucher id";
        for (int32_t r : v.required)
            if (!validId(r)) return "voucher required";
    }
    // firstPack may be -1, but every pack step id must name a key.
    if (!idOrNone(g.firstPack)) return "firstPack";
    if (!stepsOk(g.packSteps)) return "packSteps";
    for (int32_t id : g.packSteps.ids)
        if (!validId(id)) return "pack id";
    // Allowed counts are 1-8 shop slots, 1-4 rarity polls and, further down, 1-8 vouchers per
    // ante.
    if (g.shopSlots < 1 || g.shopSlots > 8) return "shopSlots";
    if (g.rarityPolls < 1 || g.rarityPolls > 4) return "rarityPolls";
    if (!stepsOk(g.raritySteps)) return "raritySteps";
    // Step ids index rarityPools, so there must be one step per pool and step i must carry id i.
    if (g.raritySteps.ids.size() != g.rarityPools.size()) return "rarity pool count";
    for (std::size_t i = 0; i < g.raritySteps.ids.size(); ++i)
        if (g.raritySteps.ids[i] != static_cast<int32_t>(i)) return "rarity step id";
    for (const auto& p : g.rarityPools)
        if (!listOk(p.items)) return "rarity pool list";
    // Edition step ids may be -1, unlike pack step ids.
    if (!stepsOk(g.editionSteps)) return "editionSteps";
    for (int32_t id : g.editionSteps.ids)
        if (!idOrNone(id)) return "edition id";
    if (!listOk(g.legendary)) return "legendary";
    for (const auto& b : g.bosses) {
        if (!validId(b.id)) return "boss id";
        // Only bits 1 through 8 (0x1FE) may be set; bit 0 or any bit above 8 fails.
        if (b.anteMask & ~0x1FEu) return "boss mask";
    }
    for (const auto& list : g.cards)
        if (!listOk(list)) return "cards";
    for (const auto& s : g.modSouls) {
        if (!validId(s.id)) return "modsoul id";
        // A rate below 0, above 1 or NaN fails.
        if (!(s.rate >= 0 && s.rate <= 1)) return "modsoul rate";
    }
    if (g.vouchersPerAnte < 1 || g.vouchersPerAnte > 8) return "vouchersPerAnte";
    if (!listOk(g.packList)) return "packList";
    for (const auto& t : g.shopTypes) {
        if (!(t.rate >= 0)) return "shop type rate";
        // isJoker must be true for the shop type named Joker and false for every other name.
        if (t.isJoker != (t.name == "Joker")) return "shop type isJoker";
        if (!listOk(t.items)) return "shop type list";
    }
    // links is indexed by key id, so it may be shorter than keys but never longer.
    if (g.links.size() > keyCount) return "links longer than keys";
    for (const auto& ls : g.links)
        for (const auto& l : ls)
            if (!validId(l.id)) return "link id";
    // For a table read from text, the total shop rate must be positive with the joker rate between
    // 0 and the total, or both rates must be 0. Total 28 with joker 20 passes, and total 0 with
    // joker 5 fails.
    if (fromText) {
        if (g.idOf("c_soul") < 0 || g.idOf("c_black_hole") < 0) return "soul keys";
        if (!(g.shopTotalRate > 0 && g.shopJokerRate >= 0 && g.shopJokerRate <= g.shopTotalRate)) {
            // A text without a "shop" record keeps the starting rates 0 and 0.
            if (!(g.shopTotalRate == 0 && g.shopJokerRate == 0)) return "shop rates";
        }
        // Negative or NaN shop rates fail.
        for (double r : g.shopRates)
            if (!(r >= 0)) return "shopRates";
    }
    // An empty result means every check passed.
    return "";
}

// Every member of a GameData with keys in place of ids and doubles in hex, so
// that two tables compare equal exactly when they hold the same content up to
// the numbering of their keys.
inline std::string dumpByKeys(const GameData& g) {
    std::string out;
    // %a prints a double in hex without rounding, so 0.7 and 0.7000000000000001 dump differently
    // and equal dumps need equal bits.
    auto num = [&](double d) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " %a", d);
        out += buf;
    };
    auto key = [&](int32_t id) {
        out += id == -1 ? std::string(" <none>") : " [" + g.keyOf(id) + "]";
    };
    auto list = [&](const char* name, const std::vector<GameData::Entry>& l) {
        out += name;
        for (const auto& e : l) {
            key(e.id);
            // The flag follows a slash and the weight comes after it, so entries that differ only
            // in flag still dump differently.
            out += "/" + std::to_string(e.flag);
            num(e.weight);
        }
        out += '\n';
    };
    // With ids false, raw numbers follow a #, as for rarity steps, whose ids are pool positions
    // rather than key ids.
    auto steps = [&](const char* name, const GameData::Steps& s, bool ids) {
        out += name;
        for (std::size_t i = 0; i < s.ids.size(); ++i) {
            num(s.thresholds[i]);
            if (ids)
                key(s.ids[i]);
            else
                out += " #" + std::to_string(s.ids[i]);
        }
        out += '\n';
    };
    // std::to_string on a bool prints 1 or 0.
    out += "pad " + std::to_string(g.pad) + '\n';
    for (int a = 0; a <= 8; ++a) list(("tags" + std::to_string(a)).c_str(), g.tags[a]);
    for (const auto& v : g.vouchers) {
        out += "voucher";
        key(v.id);
        // These two digits are unlockedAtStart and then unlockable.
        out += " " + std::to_string(v.unlockedAtStart) + std::to_string(v.unlockable);
        num(v.weight);
        for (int32_t r : v.required) key(r);
        out += '\n';
    }
    out += "firstpack";
    key(g.firstPack);
    out += '\n';
    steps("packsteps", g.packSteps, true);
    out += "shop";
    num(g.shopTotalRate);
    num(g.shopJokerRate);
    // Shop slots and the poll count are integers, so they print in decimal rather than through
    // num.
    out += " " + std::to_string(g.shopSlots) + " polls " + std::to_string(g.rarityPolls) + '\n';
    steps("raritysteps", g.raritySteps, false);
    for (const auto& p : g.rarityPools) list(("pool " + p.name).c_str(), p.items);
    steps("editionsteps", g.editionSteps, true);
    out += "soul " + std::to_string(g.soul) + " blackhole " + std::to_string(g.blackHole) + '\n';
    list(("legendary " + g.legendaryStream).c_str(), g.legendary);
    // Boss masks print in decimal, and the weight follows through num.
    for (const auto& b : g.bosses) {
        out += "boss";
        key(b.id);
        out += " " + std::to_string(b.anteMask);
        num(b.weight);
        out += '\n';
    }
    out += "editionstream " + g.editionStream + '\n';
    // Card sets print under CARD_SET_NAMES indexes 0-2, matching the three lists in cards.
    for (int s = 0; s < 3; ++s) list(GameData::CARD_SET_NAMES[s], g.cards[s]);
    out += "shoprates";
    for (double r : g.shopRates) num(r);
    out += '\n';
    for (const auto& s : g.modSouls) {
        out += "modsoul";
        key(s.id);
        num(s.rate);
        out += " " + std::to_string(s.repeatable) + std::to_string(s.inTarot) +
               std::to_string(s.inPlanet) + std::to_string(s.inSpectral) + '\n';
    }
    // The three stream names print in order, separated by spaces.
    out += "weights " + std::to_string(g.weights) + " streams " + g.streams[0] + " " +
           g.streams[1] + " " + g.streams[2] + " vpa " + std::to_string(g.vouchersPerAnte) + '\n';
    list("packlist", g.packList);
    for (const auto& t : g.shopTypes) {
        out += "shoptype " + t.name + " " + std::to_string(t.isJoker);
        num(t.rate);
        // A shop type's items continue on the same line after its rate, under an empty list name.
        list("", t.items);
    }
    // Links are kept per key id, so their order depends on the numbering.
    std::vector<std::string> linkLines;
    // Each link line is built alone: the first swap parks the dump so far in saved, out then
    // collects only this line, and the second swap restores the dump after the line is copied into
    // linkLines.
    for (std::size_t id = 0; id < g.links.size(); ++id) {
        if (g.links[id].empty()) continue;
        std::string saved;
        saved.swap(out);
        out += "link";
        key(static_cast<int32_t>(id));
        for (const auto& l : g.links[id]) {
            key(l.id);
            num(l.weight);
        }
        out += '\n';
        linkLines.push_back(out);
        out.swap(saved);
    }
    // Sorting by text orders link lines by key name rather than by id, so renumbering the keys
    // leaves the dump unchanged.
    std::sort(linkLines.begin(), linkLines.end());
    for (const auto& l : linkLines) out += l;
    return out;
}
