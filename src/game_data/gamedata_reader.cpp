// Reader of the "gamedata 1" text and the %XX word codec.
#include <cmath>
#include <string>
#include <vector>

#include "game_data/classic_number.h"
#include "game_data/gamedata.h"

namespace {

// Newline is left out because parse cuts the text at each newline before it splits the words.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Returning -1 for any other character makes decodeWord keep the '%' and what follows it as
// written.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The whole word must be a finite number as the C locale reads it: "inf",
// "nan", a word with an embedded NUL and overflowing words such as "1e999" are
// refused.
bool parseNumber(const std::string& word, double& out) { return parseClassicNumber(word, out); }

// Fractions are refused before the cast, and the range check keeps the cast inside int32_t: "3"
// and "3.0" give 3, while "2.5" or a value outside [lo, hi] gives false and leaves out untouched.
bool parseCount(const std::string& word, int32_t lo, int32_t hi, int32_t& out) {
    double v;
    if (!parseNumber(word, v)) return false;
    if (v != std::floor(v) || v < lo || v > hi) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Any number that parseCount reads as 0 or 1 is accepted, so "1.0" sets true as well as "1".
bool parseFlag(const std::string& word, bool& out) {
    int32_t v;
    if (!parseCount(word, 0, 1, v)) return false;
    out = v == 1;
    return true;
}

// A raw word "*" + a number >= 0, read as written (escapes are not undone).
bool isWeightWord(const std::string& raw, double& weight) {
    // Reading the raw word means an escaped "%2A5" is a key named "*5", not a weight, and a lone
    // "*" is too short and stays a key; !(v >= 0) refuses negative weights.
    if (raw.size() < 2 || raw[0] != '*') return false;
    double v;
    if (!parseNumber(raw.substr(1), v) || !(v >= 0)) return false;
    weight = v;
    return true;
}

// The first step must be exactly 0 and each later one strictly above the last, all below 1; a
// refused value leaves both vectors unchanged, so thresholds and ids keep one length. Example: 0
// then 0.4 pass, and a following 0.4 fails.
bool addStep(GameData::Steps& steps, double x, int32_t id) {
    if (!(x >= 0 && x < 1)) return false;
    if (steps.thresholds.empty() ? x != 0 : !(x > steps.thresholds.back())) return false;
    steps.thresholds.push_back(x);
    steps.ids.push_back(id);
    return true;
}

// The match is exact and case-sensitive; the position returned is the index into cards.
int cardSet(const std::string& word) {
    for (int i = 0; i < 3; ++i)
        if (word == GameData::CARD_SET_NAMES[i]) return i;
    return -1;
}

struct Line {
    std::vector<std::string> raw;
    std::vector<std::string> words;  // decoded
};

// Both vectors are cleared because parse reuses one Line for every line; raw[i] and words[i]
// always describe the same word.
void splitWords(const char* p, const char* end, Line& line) {
    line.raw.clear();
    line.words.clear();
    while (p < end) {
        while (p < end && isBlank(*p)) ++p;
        const char* start = p;
        while (p < end && !isBlank(*p)) ++p;
        // Skips the empty run left when a line ends in blanks.
        if (p > start) {
            line.raw.emplace_back(start, p);
            line.words.push_back(GameData::decodeWord(line.raw.back()));
        }
    }
}

const char* const BAD_LIST = "bad list";
const char* const BAD_SHOP_RATES = "bad shop rates";

// Reads one record into g. On failure returns false with the message set; an
// empty message stands for the generic "unknown or malformed record".
bool readRecord(GameData& g, const Line& line, std::string& message) {
    // w[0] exists because parse never passes a line without words.
    const std::vector<std::string>& w = line.words;
    const std::size_t n = w.size();
    const std::string& kw = w[0];

    if (kw == "pad" || kw == "soul" || kw == "blackhole" || kw == "weights") {
        bool* target = kw == "pad"         ? &g.pad
                       : kw == "soul"      ? &g.soul
                       : kw == "blackhole" ? &g.blackHole
                                           : &g.weights;
        // parseFlag writes the target only on success, so a bad flag leaves the current value.
        return n == 2 && parseFlag(w[1], *target);
    }
    if (kw == "tags") {
        int32_t ante;
        if (n < 2 || !parseCount(w[1], 1, 8, ante)) return false;
        auto& list = g.tags[static_cast<std::size_t>(ante)];
        // Clearing makes a later tags line for the same ante replace the earlier one rather than
        // add to it.
        list.clear();
        if (!g.parseList(w, line.raw, 2, list)) return message = BAD_LIST, false;
        return true;
    }
    if (kw == "voucher") {
        if (n < 4) return false;
        GameData::Voucher v;
        // The key is interned before the flags are checked; a failed record still numbers it, but
        // any failure discards the whole GameData.
        v.id = g.intern(w[1]);
        if (!parseFlag(w[2], v.unlockedAtStart) || !parseFlag(w[3], v.unlockable))
            return message = "expected: voucher <key> <0|1> <0|1> [required keys]", false;
        // After the two flags, a weight word sets the voucher's weight (the last one wins) and
        // every other word is a required voucher key, kept in order.
        for (std::size_t i = 4; i < n; ++i)
            if (!isWeightWord(line.raw[i], v.weight)) v.required.push_back(g.intern(w[i]));
        g.vouchers.push_back(std::move(v));
        return true;
    }
    if (kw == "firstpack") {
        if (n != 2) return false;
        g.firstPack = g.intern(w[1]);
        return true;
    }
    if (kw == "pack") {
        double x;
        // A wrong word count leaves the message empty, so parse reports the generic error.
        if (n != 3 || !parseNumber(w[1], x)) return false;
        if (!addStep(g.packSteps, x, g.intern(w[2])))
            return message = "pack steps must start at 0 and rise", false;
        return true;
    }
    if (kw == "shop") {
        double total, joker;
        int32_t slots;
        if (n != 4 || !parseNumber(w[1], total) || !parseNumber(w[2], joker) ||
            !parseCount(w[3], 1, 8, slots))
            return false;
        // The values are stored before the check; on failure parse drops the whole result, so
        // nothing reads them.
        g.shopTotalRate = total;
        g.shopJokerRate = joker;
        g.shopSlots = slots;
        // The total must be positive and the joker rate may equal it but not exceed it.
        if (!(total > 0 && joker >= 0 && joker <= total)) return message = BAD_SHOP_RATES, false;
        return true;
    }
    if (kw == "shoprates") {
        if (n != 5) return false;
        // The rates go in the order Tarot, Planet, playing card, Spectral; a word that fails stops
        // the loop with the earlier rates already written.
        for (std::size_t i = 0; i < 4; ++i)
            if (!parseNumber(w[i + 1], g.shopRates[i])) return false;
        for (double r : g.shopRates)
            if (r < 0) return message = BAD_SHOP_RATES, false;
        return true;
    }
    if (kw == "cards") {
        if (n < 2) return false;
        int set = cardSet(w[1]);
        if (set < 0) return message = "expected: cards <Tarot|Planet|Spectral> <list>", false;
        auto& list = g.cards[static_cast<std::size_t>(set)];
        list.clear();
        if (!g.parseList(w, line.raw, 2, list)) return message = BAD_LIST, false;
        return true;
    }
    if (kw == "modsoul") {
        if (n < 5) return false;
        GameData::ModSoul s;
        s.id = g.intern(w[1]);
        if (!parseNumber(w[2], s.rate) || !parseFlag(w[3], s.repeatable)) return false;
        for (std::size_t i = 4; i < n; ++i) {
            // Each remaining word must name a card set; repeating a set is harmless, and n < 5
            // above makes at least one set required.
            switch (cardSet(w[i])) {
            case 0: s.inTarot = true; break;
            case 1: s.inPlanet = true; break;
            case 2: s.inSpectral = true; break;
            default:
                message = "expected: modsoul <key> <rate> <0|1> <Tarot|Planet|Spectral>...";
                return false;
            }
        }
        if (!(s.rate >= 0 && s.rate <= 1)) return message = "bad modsoul rate", false;
        g.modSouls.push_back(s);
        return true;
    }
    if (kw == "raritypolls") {
        return n == 2 && parseCount(w[1], 1, GameData::MAX_RARITY_POLLS, g.rarityPolls);
    }
    if (kw == "rarity") {
        double x;
        if (n < 3 || !parseNumber(w[1], x)) return false;
        // The step's id is the position the pool takes when pushed below, so raritySteps.ids index
        // rarityPools.
        if (!addStep(g.raritySteps, x, static_cast<int32_t>(g.rarityPools.size())))
            return message = "rarity steps must start at 0 and rise", false;
        GameData::RarityPool pool;
        pool.name = w[2];
        if (!g.parseList(w, line.raw, 3, pool.items)) return message = BAD_LIST, false;
        g.rarityPools.push_back(std::move(pool));
        return true;
    }
    if (kw == "edition") {
        double x;
        if (n != 3 || !parseNumber(w[1], x)) return false;
        // "-" stands for no edition and maps to id -1, like the seeded bottom step.
        int32_t id = w[2] == "-" ? -1 : g.intern(w[2]);
        // x must be above 0 because parse seeds the edition steps with threshold 0 for no edition.
        // Example: after the seed, "edition 0.96 e_foil" adds a second step, and a later 0.9 is
        // refused.
        if (!(x > 0) || !addStep(g.editionSteps, x, id))
            return message = "edition steps must be above 0 and rise", false;
        return true;
    }
    if (kw == "legendary") {
        if (n < 2) return false;
        g.legendaryStream = w[1];
        // As with tags, a later legendary line replaces both the stream and the list.
        g.legendary.clear();
        if (!g.parseList(w, line.raw, 2, g.legendary)) return message = BAD_LIST, false;
        return true;
    }
    if (kw == "editionstream") {
        if (n != 2) return false;
        g.editionStream = w[1];
        return true;
    }
    if (kw == "streams") {
        if (n != 4) return false;
        for (std::size_t i = 0; i < 3; ++i) g.streams[i] = w[i + 1];
        return true;
    }
    if (kw == "vouchersperante") {
        return n == 2 && parseCount(w[1], 1, 8, g.vouchersPerAnte);
    }
    if (kw == "packlist") {
        g.packList.clear();
        // The list starts at word 1, right after the keyword.
        if (!g.parseList(w, line.raw, 1, g.packList)) return message = BAD_LIST, false;
        return true;
    }
    if (kw == "shoptype") {
        if (n < 3) return false;
        GameData::ShopType type;
        type.name = w[1];
        // isJoker depends on the decoded name alone, so only the exact name "Joker" sets it.
        type.isJoker = type.name == "Joker";
        if (!parseNumber(w[2], type.rate) || !(type.rate >= 0))
            return message = "expected: shoptype <name> <rate> [items]", false;
        if (!g.parseList(w, line.raw, 3, type.items)) return message = BAD_LIST, false;
        g.shopTypes.push_back(std::move(type));
        return true;
    }
    if (kw == "link") {
        if (n < 2) return false;
        int32_t id = g.intern(w[1]);
        std::vector<GameData::Entry> list;
        if (!g.parseList(w, line.raw, 2, list)) return message = BAD_LIST, false;
        // links is indexed by key id; resizing to id + 1 keeps it no longer than keys, since
        // intern returned an id below keys.size(). Placeholder entries (id -1) are dropped, and a
        // second link line for the same key appends.
        auto slot = static_cast<std::size_t>(id);
        if (g.links.size() <= slot) g.links.resize(slot + 1);
        for (const GameData::Entry& e : list)
            if (e.id != -1) g.links[slot].push_back({e.id, e.weight});
        return true;
    }
    if (kw == "boss") {
        GameData::Boss boss;
        // Accepts exactly key and antes, or those plus a weight word as the fourth raw word; any
        // other shape fails with the generic message.
        if (n != 3 && !(n == 4 && isWeightWord(line.raw[3], boss.weight))) return false;
        boss.id = g.intern(w[1]);
        const std::string& antes = w[2];
        // Each digit 1 to 8 sets that bit of anteMask, so "357" gives bits 3, 5 and 7 (0xA8); "-"
        // leaves the mask 0, and repeated digits change nothing.
        if (antes != "-") {
            for (char c : antes) {
                if (c < '1' || c > '8')
                    return message = "expected: boss <key> <antes as digits, or ->", false;
                boss.anteMask |= 1u << (c - '0');
            }
        }
        g.bosses.push_back(boss);
        return true;
    }
    // An unknown keyword returns false with an empty message, which parse turns into the generic
    // text.
    return false;
}

}  // namespace

std::string GameData::decodeWord(const std::string& word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A '%' needs two following characters that are both hex digits; otherwise, as with a
        // trailing "%4", it is copied literally. "%00" yields a NUL byte in the decoded word.
        if (word[i] == '%' && i + 2 < word.size()) {
            int hi = hexValue(word[i + 1]);
            int lo = hexValue(word[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(word[i]);
    }
    return out;
}

std::string GameData::encodeWord(const std::string& text) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Space and the other control bytes are escaped so the word survives splitWords, and '%'
        // itself so decodeWord gives the text back: a space becomes "%20" and '%' becomes "%25".
        if (u <= 0x20 || u == '%' || u == 0x7F) {
            out.push_back('%');
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool GameData::parseList(const std::vector<std::string>& words, const std::vector<std::string>& raw,
                         std::size_t first, std::vector<Entry>& list) {
    // A weight word sets the weight of every item after it until the next one: "*5 a b *2 c" gives
    // a and b weight 5 and c weight 2.
    double weight = 10;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (isWeightWord(raw[i], weight)) continue;
        const std::string& word = words[i];
        // "-" is a placeholder slot with no key: id -1 and flag 2.
        if (word == "-") {
            list.push_back({-1, 2, weight});
            continue;
        }
        uint8_t flag = 0;
        std::size_t length = word.size();
        // Only one trailing mark is stripped, so "a?!" is key "a?" with flag 2.
        if (length > 0 && word[length - 1] == '!') {
            flag = 2;
            --length;
        } else if (length > 0 && word[length - 1] == '?') {
            flag = 1;
            --length;
        }
        // A word that was only "!" or "?" leaves an empty key, which fails the list.
        if (length == 0) return false;
        list.push_back({intern(word.substr(0, length)), flag, weight});
    }
    return true;
}

std::shared_ptr<const GameData> GameData::parse(const std::string& text, std::string& error) {
    // Parsed data starts from a different base than the built-ins: no soul, zero shop rates, and
    // an edition table that already holds the no-edition step at 0.
    auto g = std::make_shared<GameData>();
    g->soul = false;
    g->shopTotalRate = 0;
    g->shopJokerRate = 0;
    g->editionSteps.thresholds.push_back(0);
    g->editionSteps.ids.push_back(-1);

    bool headerSeen = false;
    std::size_t lineNumber = 0;
    Line line;
    std::string message;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\n') ++eol;
        ++lineNumber;
        splitWords(p, eol, line);
        // Steps past the newline; the last line needs none.
        p = eol < end ? eol + 1 : end;

        // The '#' test reads the decoded word, so a line starting with "%23" is a comment too.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        if (!headerSeen) {
            // The header must be the first line with words that is not a comment, and it must be
            // exactly these two words.
            if (line.words.size() == 2 && line.words[0] == "gamedata" && line.words[1] == "1") {
                headerSeen = true;
                continue;
            }
            message = "expected 'gamedata 1' (unsupported game data version?)";
        } else if (readRecord(*g, line, message)) {
            continue;
        } else if (message.empty()) {
            message = "unknown or malformed record '" + line.words[0] + "'";
        }
        // lineNumber counts every line, blank and comment lines included, so the number matches
        // the text.
        error = "game data, line " + std::to_string(lineNumber) + ": " + message;
        return nullptr;
    }
    // Reached by an empty text or one with only blank and comment lines.
    if (!headerSeen) {
        error = "game data, line 1: expected 'gamedata 1'";
        return nullptr;
    }
    // Interning after all records gives these two keys an id in every parsed table; when the text
    // never named them, they come last in the key space.
    g->intern("c_soul");
    g->intern("c_black_hole");
    return g;
}
