// GameData: the game's tables as one immutable value over a dense key space.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GameData {
public:
    // One element of a plain item list. flag: 0 plain, 1 "?" (only under
    // "assume enhanced"), 2 "!" (not available; also every placeholder).
    struct Entry {
        int32_t id = -1;
        uint8_t flag = 0;
        double weight = 10;
    };

    // A draw r in [0, 1) selects ids[i] for the largest i with
    // thresholds[i] <= r. thresholds[0] is 0, they rise strictly, all below 1.
    struct Steps {
        std::vector<double> thresholds;
        std::vector<int32_t> ids;
    };

    struct RarityPool {
        std::string name;  // stream-key prefix of the pool
        std::vector<Entry> items;
    };

    struct ShopType {
        std::string name;
        double rate = 0;
        bool isJoker = false;  // name is exactly "Joker": drawn through the rarity pools
        std::vector<Entry> items;
    };

    struct ModSoul {
        int32_t id = -1;
        double rate = 0.003;  // chance for each card of a pack
        bool repeatable = false;
        bool inTarot = false;
        bool inPlanet = false;
        bool inSpectral = false;
    };

    struct Link {
        int32_t id;
        double weight;
    };

    struct Boss {
        int32_t id = -1;
        uint32_t anteMask = 0;  // bit a: may be the boss of ante a (1..8)
        double weight = 10;
    };

    struct Voucher {
        int32_t id = -1;
        bool unlockedAtStart = false;
        bool unlockable = false;
        std::vector<int32_t> required;
        double weight = 10;
    };

    // The card sets, positions 0, 1, 2 of `cards`.
    static constexpr const char* CARD_SET_NAMES[3] = {"Tarot", "Planet", "Spectral"};

    std::vector<std::string> keys;
    std::unordered_map<std::string, int32_t> index;
    bool pad = true;
    std::array<std::vector<Entry>, 9> tags;  // element 0 stays empty
    std::vector<Voucher> vouchers;
    int32_t firstPack = -1;
    Steps packSteps;
    double shopTotalRate = 28;
    double shopJokerRate = 20;
    int32_t shopSlots = 2;
    static constexpr int32_t MAX_RARITY_POLLS = 4;
    int32_t rarityPolls = 1;  // 1 .. MAX_RARITY_POLLS
    Steps raritySteps;  // ids are positions in rarityPools
    std::vector<RarityPool> rarityPools;
    Steps editionSteps;  // -1 = no edition
    bool soul = true;
    bool blackHole = true;
    std::string legendaryStream = "Joker4";
    std::vector<Entry> legendary;
    std::vector<Boss> bosses;
    std::string editionStream = "edisho";
    std::array<std::vector<Entry>, 3> cards;
    std::array<double, 4> shopRates{};  // Tarot, Planet, playing card, Spectral
    std::vector<ModSoul> modSouls;
    bool weights = false;
    std::array<std::string, 3> streams = {"std_smods_polltype", "std_smods_pollsho",
                                          "std_smods_pollsou"};
    int32_t vouchersPerAnte = 1;
    std::vector<Entry> packList;
    std::vector<ShopType> shopTypes;
    std::vector<std::vector<Link>> links;  // position = key id; never longer than keys

    // The key's id, -1 when it has none.
    int32_t idOf(const std::string& key) const;
    // The key of an id; any id outside the key space gives one shared empty text.
    const std::string& keyOf(int32_t id) const;
    // The key's id, numbering a new key next. Only while the tables are built.
    int32_t intern(const std::string& key);
    // The pack can come from the pack draws (pack steps or weights-mode list).
    bool randomPack(int32_t id) const;

    // The built-in tables of the unmodded game, built once on first use.
    static std::shared_ptr<const GameData> vanilla();

    // Reads a "gamedata 1" text. On failure returns an empty pointer and sets
    // error to "game data, line N: message"; on success error is untouched.
    static std::shared_ptr<const GameData> parse(const std::string& text, std::string& error);
    // Appends the list that starts at word `first`; false when a key is empty.
    bool parseList(const std::vector<std::string>& words, const std::vector<std::string>& raw,
                   std::size_t first, std::vector<Entry>& list);
    // Undoes %XX escapes; never fails.
    static std::string decodeWord(const std::string& word);
    // Escapes 0x00-0x20, "%" and 0x7F as %XX; never fails.
    static std::string encodeWord(const std::string& text);

    // Writes the tables as a "gamedata 1" text.
    std::string toText() const;
};
