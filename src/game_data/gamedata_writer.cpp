// Writer of GameData as a "gamedata 1" text.
#include <string>

#include "game_data/classic_number.h"
#include "game_data/gamedata.h"

namespace {

// 17 significant digits give the reader back the same double.
std::string number(double x) { return formatClassicNumber(x); }

// A weight word is '*' followed by the number text; writeList emits one only where the weight
// changes, while voucher and boss lines emit one for every record.
std::string weightWord(double w) { return "*" + number(w); }

const char* flag(bool b) { return b ? "1" : "0"; }

// Writes the encoded key of id with no separator, so each caller adds the space before it.
void writeKey(std::string& out, const GameData& g, int32_t id) {
    out += GameData::encodeWord(g.keyOf(id));
}

void writeList(std::string& out, const GameData& g, const std::vector<GameData::Entry>& list) {
    // The running weight starts at 10, so a first entry of weight 10 gets no weight word. For
    // example, weights 10, 3, 3 give key, weight word for 3, key, key. Weight words are written
    // only when weights is set.
    double running = 10;
    for (const GameData::Entry& e : list) {
        if (g.weights && !(e.weight == running)) {  // a NaN weight always differs
            out += ' ';
            out += weightWord(e.weight);
            running = e.weight;
        }
        out += ' ';
        // An id of -1 is written as '-' with no flag mark. Its weight word, if one was due, is
        // already written.
        if (e.id == -1) {
            out += '-';
            continue;
        }
        writeKey(out, g, e.id);
        // Flag 1 adds '?' and flag 2 adds '!'; any other flag adds nothing.
        if (e.flag == 1) out += '?';
        if (e.flag == 2) out += '!';
    }
}

// Only bits 1 to 8 of the mask are read, each set bit giving its digit in rising order. For
// example, bits 2 and 5 give "25"; when none of these bits is set the word is "-".
std::string antesWord(uint32_t mask) {
    std::string word;
    for (int a = 1; a <= 8; ++a)
        if (mask & (1u << a)) word += static_cast<char>('0' + a);
    return word.empty() ? "-" : word;
}

}  // namespace

// Builds the text line by line in a fixed order. The weights flag adds the "weights 1" header, the
// weight words on list, voucher and boss lines, and every section after the early return.
std::string GameData::toText() const {
    std::string out = "gamedata 1\n";
    if (weights) out += "weights 1\n";
    out += "pad ";
    out += flag(pad);
    out += '\n';
    // Tag lists are read at indices 1 to 8 of tags; index 0 is never written.
    for (int ante = 1; ante <= 8; ++ante) {
        out += "tags " + std::to_string(ante);
        writeList(out, *this, tags[static_cast<std::size_t>(ante)]);
        out += '\n';
    }
    for (const Voucher& v : vouchers) {
        out += "voucher ";
        writeKey(out, *this, v.id);
        out += ' ';
        out += flag(v.unlockedAtStart);
        out += ' ';
        out += flag(v.unlockable);
        if (weights) out += ' ' + weightWord(v.weight);
        // The required vouchers follow the flags and optional weight, each as a key after a space.
        for (int32_t r : v.required) {
            out += ' ';
            writeKey(out, *this, r);
        }
        out += '\n';
    }
    // A firstPack of -1 leaves the firstpack line out.
    if (firstPack != -1) {
        out += "firstpack ";
        writeKey(out, *this, firstPack);
        out += '\n';
    }
    // Only as many lines are written as the shorter of ids and thresholds allows; the same holds
    // for the rarity and edition loops.
    for (std::size_t i = 0; i < packSteps.ids.size() && i < packSteps.thresholds.size(); ++i) {
        out += "pack " + number(packSteps.thresholds[i]) + ' ';
        writeKey(out, *this, packSteps.ids[i]);
        out += '\n';
    }
    out += "shop " + number(shopTotalRate) + ' ' + number(shopJokerRate) + ' ' +
           std::to_string(shopSlots) + '\n';
    out += "raritypolls " + std::to_string(rarityPolls) + '\n';
    for (std::size_t i = 0; i < raritySteps.ids.size() && i < raritySteps.thresholds.size(); ++i) {
        out += "rarity " + number(raritySteps.thresholds[i]) + ' ';
        int32_t pool = raritySteps.ids[i];
        // A pool index outside rarityPools leaves the line as the threshold followed by a trailing
        // space.
        if (pool >= 0 && static_cast<std::size_t>(pool) < rarityPools.size()) {
            const RarityPool& rp = rarityPools[static_cast<std::size_t>(pool)];
            out += encodeWord(rp.name);
            writeList(out, *this, rp.items);
        }
        out += '\n';
    }
    // Starts at step 1, so step 0 of editionSteps is never written.
    for (std::size_t i = 1; i < editionSteps.ids.size() && i < editionSteps.thresholds.size();
         ++i) {
        out += "edition " + number(editionSteps.thresholds[i]) + ' ';
        if (editionSteps.ids[i] == -1)
            out += '-';
        else
            writeKey(out, *this, editionSteps.ids[i]);
        out += '\n';
    }
    out += "soul ";
    out += flag(soul);
    out += "\nblackhole ";
    out += flag(blackHole);
    out += "\nlegendary " + encodeWord(legendaryStream);
    writeList(out, *this, legendary);
    out += '\n';
    for (const Boss& b : bosses) {
        out += "boss ";
        writeKey(out, *this, b.id);
        out += ' ' + antesWord(b.anteMask);
        if (weights) out += ' ' + weightWord(b.weight);
        out += '\n';
    }
    if (editionStream != "edisho") out += "editionstream " + encodeWord(editionStream) + '\n';
    bool anyRate = false;
    for (double r : shopRates) anyRate = anyRate || !(r == 0);  // NaN counts as set
    // The shoprates line is left out only when every rate compares equal to 0.
    if (anyRate) {
        out += "shoprates";
        for (double r : shopRates) out += ' ' + number(r);
        out += '\n';
    }
    // The three card sets are written under their CARD_SET_NAMES entry; empty sets are skipped.
    for (std::size_t set = 0; set < 3; ++set) {
        if (cards[set].empty()) continue;
        out += "cards ";
        out += CARD_SET_NAMES[set];
        writeList(out, *this, cards[set]);
        out += '\n';
    }
    for (const ModSoul& s : modSouls) {
        out += "modsoul ";
        writeKey(out, *this, s.id);
        out += ' ' + number(s.rate) + ' ' + flag(s.repeatable);
        // Each pool the soul belongs to adds its own word, always in Tarot, Planet, Spectral
        // order.
        if (s.inTarot) out += " Tarot";
        if (s.inPlanet) out += " Planet";
        if (s.inSpectral) out += " Spectral";
        out += '\n';
    }
    // Without weights the text ends here, so the streams, vouchersperante, packlist, shoptype and
    // link lines appear only with weights on.
    if (!weights) return out;

    out += "streams";
    for (const std::string& s : streams) out += ' ' + encodeWord(s);
    out += "\nvouchersperante " + std::to_string(vouchersPerAnte) + "\npacklist";
    writeList(out, *this, packList);
    out += '\n';
    for (const ShopType& t : shopTypes) {
        out += "shoptype " + encodeWord(t.name) + ' ' + number(t.rate);
        writeList(out, *this, t.items);
        out += '\n';
    }
    for (std::size_t id = 0; id < links.size(); ++id) {
        if (links[id].empty()) continue;
        std::vector<Entry> list;
        list.reserve(links[id].size());
        // Each link becomes an entry with flag 0, so writeList writes its key and weight word but
        // never a '?' or '!' mark.
        for (const Link& l : links[id]) list.push_back({l.id, 0, l.weight});
        out += "link ";
        writeKey(out, *this, static_cast<int32_t>(id));
        writeList(out, *this, list);
        out += '\n';
    }
    return out;
}
