// The filter language: lines and words, assumption lines, and condition lines with their options.
#include <algorithm>

#include "filter_programs/filter_steps.h"

namespace {

// Indexed by CardSource: 0 shop, 1 Arcana, 2 Celestial, 3 Spectral, the same order as the values
// of the from= option.
const char* const PACK_NAMES[4] = {"the shop", "Arcana packs", "Celestial packs",
                                   "Spectral packs"};

// '\n' is absent because readFilterText has already split lines at '\n' and ';'.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The kind a kind word names; false for any other word.
bool kindOfWord(const std::string& word, ConditionKind& kind) {
    // The order gives the ConditionKind numbers cast at the match: tag 0, voucher 1, pack 2, joker
    // 3, soul 4, boss 5, card 6.
    static const char* const WORDS[7] = {"tag", "voucher", "pack", "joker", "soul", "boss", "card"};
    for (int i = 0; i < 7; ++i) {
        if (word == WORDS[i]) {
            kind = static_cast<ConditionKind>(i);
            return true;
        }
    }
    return false;
}

// Which kinds take which option, as a bit per kind.
constexpr uint32_t bit(ConditionKind kind) { return 1u << static_cast<int32_t>(kind); }
// One bit for each of the seven kinds, bits 0 to 6.
constexpr uint32_t ALL_KINDS = 0x7F;

// An unknown name gives 0, so parseLine reports it as not an option of the kind.
uint32_t optionKinds(const std::string& name) {
    if (name == "ante") return ALL_KINDS;
    if (name == "blind") return bit(ConditionKind::Tag);
    if (name == "within") return bit(ConditionKind::Pack) | bit(ConditionKind::Joker) | bit(ConditionKind::Card);
    if (name == "packs" || name == "size" || name == "from")
        return bit(ConditionKind::Joker) | bit(ConditionKind::Soul) | bit(ConditionKind::Card);
    if (name == "edition") return bit(ConditionKind::Joker) | bit(ConditionKind::Soul);
    if (name == "legendary") return bit(ConditionKind::Soul);
    return 0;
}

// 1 to 4 decimal digits, leading zeros allowed.
bool parseNumber(const std::string& s, size_t begin, size_t end, int32_t& out) {
    // At most four digits keeps the value at 9999 or below, so it cannot overflow. "0007" gives 7;
    // an empty or five-digit text is refused.
    if (end <= begin || end - begin > 4) return false;
    int32_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    out = value;
    return true;
}

bool inList(const std::vector<GameData::Entry>& list, int32_t id) {
    return std::any_of(list.begin(), list.end(), [id](const GameData::Entry& e) { return e.id == id; });
}

// A tag key is accepted if it is in the tag list of any ante from 1 to 8.
bool inAnyTagList(const GameData& data, int32_t id) {
    for (int a = 1; a <= 8; ++a)
        if (inList(data.tags[a], id)) return true;
    return false;
}

bool inAnyRarityPool(const GameData& data, int32_t id) {
    for (const auto& pool : data.rarityPools)
        if (inList(pool.items, id)) return true;
    return false;
}

// The card kind of a key (0 Tarot, 1 Planet, 2 Spectral), -1 when it is no card.
int32_t cardCategory(const GameData& data, const std::string& key, int32_t id) {
    // If a key is in more than one card list, the last list found wins. Otherwise the soul and
    // black-hole keys count as Spectral. A mod soul takes the first kind it lists, in the order
    // Tarot, Planet, Spectral.
    int32_t category = -1;
    for (int32_t m = 0; m < 3; ++m)
        if (inList(data.cards[m], id)) category = m;
    if (category >= 0) return category;
    if (key == "c_soul" || key == "c_black_hole") return 2;
    for (const auto& soul : data.modSouls) {
        if (soul.id != id || !(soul.inTarot || soul.inPlanet || soul.inSpectral)) continue;
        return soul.inTarot ? 0 : soul.inPlanet ? 1 : 2;
    }
    return -1;
}

// Whether the kind accepts the key's id; for cards also sets the category
// and the default source.
bool acceptKey(ConditionKind kind, const std::string& key, int32_t id, const GameData& data,
               Condition& out) {
    // An unknown key has id -1 and is refused for every kind. Soul has no case here because
    // parseLine never calls this for it.
    if (id == -1) return false;
    switch (kind) {
    case ConditionKind::Tag:
        return inAnyTagList(data, id);
    case ConditionKind::Voucher:
        return std::any_of(data.vouchers.begin(), data.vouchers.end(),
                           [id](const GameData::Voucher& v) { return v.id == id; });
    case ConditionKind::Pack:
        return id == data.firstPack || data.randomPack(id);
    case ConditionKind::Joker:
        return inAnyRarityPool(data, id);
    case ConditionKind::Boss:
        return std::any_of(data.bosses.begin(), data.bosses.end(),
                           [id](const GameData::Boss& b) { return b.id == id; });
    case ConditionKind::Card: {
        int32_t category = cardCategory(data, key, id);
        if (category < 0) return false;
        out.category = category;
        // The default source is the pack of the card's own category: Tarot 0 gives Arcana 1,
        // Planet 1 gives Celestial 2, Spectral 2 gives Spectral 3. The soul and black-hole keys
        // are the exceptions.
        out.source = key == "c_soul"         ? CardSource::Arcana
                     : key == "c_black_hole" ? CardSource::Celestial
                                             : static_cast<CardSource>(category + 1);
        return true;
    }
    default:
        return false;
    }
}

// Records which options were written on the line, so that checkCondition can tell an explicit
// value from a default.
struct Given {
    bool within = false;
    bool packs = false;
    bool size = false;
    bool from = false;
};

// Applies one option; false when the value is refused.
bool applyOption(ConditionKind kind, const std::string& name, const std::string& value,
                 const GameData& data, Condition& out, Given& given) {
    int32_t n = 0;
    if (name == "ante") {
        // "ante=3" sets both bounds. "ante=2-5" sets a range, while "5-2", "-3" and "2-9" are
        // refused.
        size_t dash = value.find('-');
        if (dash == std::string::npos) {
            if (!parseNumber(value, 0, value.size(), n) || n < 1 || n > 8) return false;
            out.anteFrom = out.anteTo = n;
            return true;
        }
        int32_t a = 0, b = 0;
        if (!parseNumber(value, 0, dash, a) || !parseNumber(value, dash + 1, value.size(), b))
            return false;
        if (a < 1 || a > b || b > 8) return false;
        out.anteFrom = a;
        out.anteTo = b;
        return true;
    }
    if (name == "blind") {
        if (value == "any") out.blind = Blind::Either;
        else if (value == "small") out.blind = Blind::Small;
        else if (value == "big") out.blind = Blind::Big;
        else return false;
        return true;
    }
    if (name == "within") {
        // The numeric bounds are checked here; which sizes fit which pack is checked later in
        // checkCondition.
        if (!parseNumber(value, 0, value.size(), n) || n < 1 || n > 500) return false;
        out.within = n;
        given.within = true;
        return true;
    }
    if (name == "packs") {
        if (!parseNumber(value, 0, value.size(), n) || n < 1 || n > 10) return false;
        out.packs = n;
        given.packs = true;
        return true;
    }
    if (name == "size") {
        if (value.size() != 1 || value[0] < '2' || value[0] > '5') return false;
        out.size = value[0] - '0';
        given.size = true;
        return true;
    }
    if (name == "from") {
        // The meaning of from= depends on the kind. Jokers take shop or buffoon, souls take arcana
        // or spectral, and cards take the four sources by CardSource order. Only cards record
        // given.from.
        if (kind == ConditionKind::Joker) {
            if (value == "shop") out.fromBuffoon = 0;
            else if (value == "buffoon") out.fromBuffoon = 1;
            else return false;
        } else if (kind == ConditionKind::Soul) {
            if (value == "arcana") out.soulFromSpectral = 0;
            else if (value == "spectral") out.soulFromSpectral = 1;
            else return false;
        } else {
            static const char* const SOURCES[4] = {"shop", "arcana", "celestial", "spectral"};
            int32_t source = -1;
            for (int32_t s = 0; s < 4; ++s)
                if (value == SOURCES[s]) source = s;
            if (source < 0) return false;
            out.source = static_cast<CardSource>(source);
            given.from = true;
        }
        return true;
    }
    if (name == "edition") {
        // "any" sets only editionAny. "e_base" asks for no edition, and any other key must be one
        // of the edition step ids.
        if (value == "any") {
            out.editionAny = 1;
            return true;
        }
        if (value == "e_base") {
            out.editionAny = 0;
            out.edition = -1;
            out.editionItem = No_Edition;
            return true;
        }
        int32_t id = data.idOf(value);
        const auto& ids = data.editionSteps.ids;
        if (id == -1 || std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
        out.editionAny = 0;
        out.edition = id;
        out.editionItem = itemFromGameKey(value);
        return true;
    }
    if (name == "legendary") {
        // "any" leaves the condition's id as it was.
        if (value == "any") return true;
        int32_t id = data.idOf(value);
        if (id == -1 || !inList(data.legendary, id)) return false;
        out.id = id;
        out.item = itemFromGameKey(value);
        return true;
    }
    return false;
}

std::string badSize(int32_t size, const std::string& what) {
    return "bad value for size: '" + std::to_string(size) + "' (" + what + ")";
}

// The checks of a kind that need all its options.
std::string checkCondition(const std::string& key, const GameData& data, Condition& out,
                           const Given& given) {
    // Runs after every option is applied, so the order of the options on a line does not change
    // the outcome.
    switch (out.kind) {
    case ConditionKind::Joker:
        // Shop jokers refuse packs= and size=. Buffoon jokers refuse within=, and their size
        // defaults to 2 and must be 2 or 4.
        if (!out.fromBuffoon) {
            if (given.packs || given.size)
                return std::string("'") + (given.packs ? "packs" : "size") +
                       "' is for jokers in Buffoon packs (add from=buffoon)";
            return "";
        }
        if (given.within)
            return "'within' is for shop jokers; for Buffoon packs use packs= and size=";
        if (!given.size) out.size = 2;
        if (out.size != 2 && out.size != 4)
            return badSize(out.size, "Buffoon packs have 2 or 4 cards");
        return "";
    case ConditionKind::Soul:
        // Spectral souls default to size 4 and must have 2 or 4. Arcana souls get no default here,
        // so size must already be 3 or 5, either from size= or from its initial value.
        if (out.soulFromSpectral) {
            if (!given.size) out.size = 4;
            if (out.size != 2 && out.size != 4)
                return badSize(out.size, "Spectral packs have 2 or 4 cards");
        } else if (out.size != 3 && out.size != 5) {
            return badSize(out.size, "Arcana packs have 3 or 5 cards");
        }
        return "";
    case ConditionKind::Card: {
        // If several mod souls share the id, the last one wins. Without from=, the source becomes
        // the first pack it lists.
        const GameData::ModSoul* modSoul = nullptr;
        for (const auto& soul : data.modSouls)
            if (soul.id == out.id) modSoul = &soul;
        bool allowed;
        if (modSoul) {
            if (!given.from) {
                if (modSoul->inTarot) out.source = CardSource::Arcana;
                else if (modSoul->inPlanet) out.source = CardSource::Celestial;
                else if (modSoul->inSpectral) out.source = CardSource::Spectral;
            }
            allowed = (out.source == CardSource::Arcana && modSoul->inTarot) ||
                      (out.source == CardSource::Celestial && modSoul->inPlanet) ||
                      (out.source == CardSource::Spectral && modSoul->inSpectral);
        } else if (key == "c_soul") {
            allowed = out.source == CardSource::Arcana || out.source == CardSource::Spectral;
        } else if (key == "c_black_hole") {
            allowed = out.source == CardSource::Celestial || out.source == CardSource::Spectral;
        } else {
            // An ordinary card may come from the shop or from its own category's pack. For
            // example, a Planet (category 1) needs source 2, Celestial.
            allowed = out.source == CardSource::Shop || static_cast<int32_t>(out.source) == out.category + 1;
        }
        const char* const sourceName = PACK_NAMES[static_cast<size_t>(out.source)];
        if (!allowed) return "'" + key + "' can't come from " + sourceName;
        // Shop cards refuse packs= and size=, and pack cards refuse within=. Spectral packs
        // default to size 4 and take 2 or 4; Arcana and Celestial packs need 3 or 5.
        if (out.source == CardSource::Shop) {
            if (given.packs || given.size)
                return std::string("'") + (given.packs ? "packs" : "size") +
                       "' is for cards in packs; in the shop use within=";
            return "";
        }
        if (given.within)
            return "'within' is for cards in the shop; in packs use packs= and size=";
        if (out.source == CardSource::Spectral) {
            if (!given.size) out.size = 4;
            if (out.size != 2 && out.size != 4)
                return badSize(out.size, std::string(sourceName) + " have 2 or 4 cards");
        } else if (out.size != 3 && out.size != 5) {
            return badSize(out.size, std::string(sourceName) + " have 3 or 5 cards");
        }
        return "";
    }
    default:
        return "";
    }
}

}  // namespace

// Splits the line on runs of spaces and decodes each word; a blank line gives no words.
std::vector<std::string> filterWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) words.push_back(GameData::decodeWord(line.substr(start, i - start)));
    }
    return words;
}

// A line is a kind word, then an item key for every kind but soul, then name=value options. out is
// written only on success, so a refused line leaves it untouched.
std::string parseLine(const std::vector<std::string>& words, Condition& out, const GameData& data) {
    const std::string kindWord = words.empty() ? std::string() : words[0];
    ConditionKind kind = ConditionKind::Tag;
    if (!kindOfWord(kindWord, kind))
        return "unknown condition '" + kindWord +
               "' (expected tag, voucher, pack, joker, soul, card or boss)";

    Condition c;
    c.kind = kind;
    size_t first = 1;
    std::string key;
    if (kind != ConditionKind::Soul) {
        if (words.size() < 2) return "'" + kindWord + "' needs an item key";
        key = words[1];
        c.id = data.idOf(key);
        if (!acceptKey(kind, key, c.id, data, c)) {
            // A legendary joker is refused with a pointer to the soul form instead of "unknown
            // joker".
            if (kind == ConditionKind::Joker && c.id != -1 && inList(data.legendary, c.id))
                return "'" + key + "' is legendary and never appears in shops (use: soul legendary=" +
                       key + ")";
            return "unknown " + kindWord + " '" + key + "'";
        }
        c.item = itemFromGameKey(key);
        first = 2;
    }

    Given given;
    const uint32_t kindBit = bit(kind);
    // When an option is repeated, the later value overwrites the earlier one.
    for (size_t w = first; w < words.size(); ++w) {
        const std::string& word = words[w];
        size_t eq = word.find('=');
        if (eq == std::string::npos) return "expected name=value, got '" + word + "'";
        std::string name = word.substr(0, eq);
        std::string value = word.substr(eq + 1);
        if (!(optionKinds(name) & kindBit))
            return "'" + name + "' is not an option of '" + kindWord + "'";
        if (!applyOption(kind, name, value, data, c, given))
            return "bad value for " + name + ": '" + value + "'";
    }

    std::string message = checkCondition(key, data, c, given);
    if (!message.empty()) return message;
    out = c;
    return "";
}

// conditions and lines grow together, so lines[i] is the line number of conditions[i]; parse uses
// it to prefix its messages.
std::string readFilterText(const std::string& text, FilterProgram& program,
                           std::vector<int64_t>& lines) {
    const GameData& data = *program.data;
    int64_t lineNumber = 0;
    size_t pos = 0;
    // A ";" ends a line like "\n" does.
    while (pos <= text.size()) {
        size_t end = text.find_first_of(";\n", pos);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        std::vector<std::string> words = filterWords(text.substr(pos, end - pos));
        pos = end + 1;
        // Blank lines and '#' lines are skipped but still counted, so the numbers in messages
        // match the text.
        if (words.empty() || (!words[0].empty() && words[0][0] == '#')) continue;
        const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
        if (words[0] == "assume") {
            // An assume line sets a program flag and adds no condition. Any other words after
            // "assume" are an error.
            if (words.size() == 2 && words[1] == "enhanced") program.assumeEnhanced = true;
            else if (words.size() == 2 && words[1] == "showman") program.assumeShowman = true;
            else return prefix + "expected 'assume enhanced' or 'assume showman'";
            continue;
        }
        Condition condition;
        std::string message = parseLine(words, condition, data);
        if (!message.empty()) return prefix + message;
        // This message carries no line prefix.
        if (program.conditions.size() >= static_cast<size_t>(MAX_CONDITIONS))
            return "too many conditions (at most 64)";
        program.conditions.push_back(condition);
        lines.push_back(lineNumber);
    }
    return "";
}
