// SeedFacts: what one seed yields for one filter program, drawn lazily per ante and kind.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "filter_programs/filter_program.h"
#include "game_data/gamedata.h"

class Instance;

// The facts of one seed, filled only as far as the bound program's
// conditions ask. Everything drawn lives here; the bound Instance receives
// only stream states (and its Seed's pseudohash cache), never locks, voucher
// flags or its own generator, so one Instance can serve consecutive seeds.
// Lists keep their storage across resets, so a warm object allocates nothing.
class SeedFacts {
public:
    // One shop card or Buffoon-pack joker; -1 in either field: none or not drawn.
    struct Card {
        int32_t id;
        int32_t edition;
    };

    // Shop cards drawn at once by drawShopCardsAhead.
    static constexpr int SHOP_AHEAD = 16;

    // Draw chains of shop cards stepped ahead (see drawShopCardsAhead): k
    // cards from the streams' states typeBase, rarityBase and editionBase.
    struct ShopChains {
        int32_t k = 0;  // 0: none
        bool editions = false;
        double typeBase = 0, rarityBase = 0, editionBase = 0;
        double typeState[SHOP_AHEAD];
        double typeSeed[SHOP_AHEAD];
        double rarityState[SHOP_AHEAD * GameData::MAX_RARITY_POLLS];
        double editionState[SHOP_AHEAD];
    };

    struct ShopState {
        bool started = false;
        double* typeNode = nullptr;
        double* rarityNode = nullptr;
        double* editionNode = nullptr;
        double* weightNode = nullptr;
        std::vector<double*> poolNodes;  // one per rarity pool, null until drawn
        double* cardNodes[3] = {};       // by card kind
        int32_t position = 0;            // cards of the current shop drawn so far
        int32_t window[8] = {};          // the current shop's ids: its no-repeat list
        int32_t windowCount = 0;
        std::vector<Card> cards;         // every shop card of the ante, across shops
        ShopChains ahead;
    };

    struct BuffoonState {
        bool started = false;
        double* rarityNode = nullptr;
        double* editionNode = nullptr;
        std::vector<double*> poolNodes;
        double* weightNode = nullptr;
        std::vector<Card> cards;  // the ante's Buffoon packs one after another
    };

    struct CardPackState {
        bool started = false;
        double soulState = 0;     // private copy of the pack kind's soul stream
        double modSoulState = 0;  // private copy of the mod-soul stream
        double* cardNode = nullptr;
        std::vector<std::vector<int32_t>> packs;  // each exactly the pack size
    };

    template <class T>
    using PerAnte = std::array<T, 9>;

    // -- Bindings; all null between seeds.
    const FilterProgram* program = nullptr;
    const GameData* data = nullptr;
    Instance* instance = nullptr;

    // -- Weights-mode ante starts and legendaries.
    int32_t antesStarted = 0;
    PerAnte<double*> startNode{};
    PerAnte<double*> legendNode{};
    PerAnte<std::vector<int32_t>> anteLegends;
    PerAnte<double> anteLegendState{};

    // -- Ante starts.
    bool tagsDone = false;
    PerAnte<int32_t> smallTag{};
    PerAnte<int32_t> bigTag{};
    bool vouchersDone = false;
    PerAnte<int32_t> voucherOf{};
    std::vector<int32_t> availableVouchers;  // per voucher position: its id while drawable, else -1
    std::vector<uint8_t> ownedVouchers;
    bool bossesDone = false;
    PerAnte<int32_t> bossOf{};
    std::vector<uint8_t> bossUses;        // per boss position
    std::vector<int32_t> bossCandidates;  // scratch of the boss draw

    // -- Shop packs, Souls, shop cards, Buffoon jokers and card packs.
    PerAnte<std::vector<int32_t>> packs;
    PerAnte<double*> packNode{};
    PerAnte<int32_t> soulCount{};
    PerAnte<bool> soulsExhausted{};
    PerAnte<double*> soulNode{};
    PerAnte<double*> soulEditionNode{};
    PerAnte<std::vector<int32_t>> soulEditions;
    std::vector<int32_t> legends;  // the run's legendaries from The Soul
    PerAnte<ShopState> shop;
    PerAnte<BuffoonState> buffoon;
    PerAnte<std::array<CardPackState, 4>> cardPacks;  // by pack kind 1..3

    SeedFacts() = default;
    ~SeedFacts() = default;
    SeedFacts(const SeedFacts&) = delete;
    SeedFacts& operator=(const SeedFacts&) = delete;

    // Binds the facts to a program and a run (or unbinds them with two nulls)
    // and forgets every fact of the previous seed.
    void reset(const FilterProgram* program, Instance* instance);

    // Ante starts outside weights mode, each once per seed for every ante the
    // program needs.
    void needTags();
    void needVouchers();
    void needBosses();

    // Weights mode: starts antes 1 .. ante in order on their shared streams.
    void needStart(int ante);

    // The ante's first n shop cards, shop packs and Buffoon jokers (at least n).
    std::vector<Card>& needShop(int ante, int n);
    std::vector<int32_t>& needPacks(int ante, int n);
    std::vector<Card>& needBuffoon(int ante, int n);

    // Souls, legendaries and pack contents.
    int32_t needSouls(int ante, int n);
    int32_t needSpectralSouls(int ante, int n);
    int32_t legend(int i);
    int32_t legendInAnte(int ante, int i);
    int32_t soulEdition(int ante, int i);
    std::vector<std::vector<int32_t>>& needCardPacks(int ante, int kind, int n);

    // Whether the condition holds at that one ante; draws what it needs.
    bool holdsAt(const Condition& condition, int ante);

private:
    void startBlinds(int ante);
    void startVouchers(int ante);
    void buyVoucher(int32_t id);
    ShopState& startShop(int ante);
    Card nextShopCard(int ante);
    void stepShopChains(ShopState& state, int ante, int k, ShopState* next);
    void drawShopCardsAhead(int ante, int k);
    int32_t pickShopJoker(int ante, int32_t pool);
    int32_t pickShopCard(int ante, int kind);
    Card nextWeightedShopCard(int ante);
    Card nextBuffoonCard(int ante);
    void beginShopCard(ShopState& state);
    int32_t drawRarityPool(double* node);
    int32_t drawPackCard(int ante, int kind, CardPackState& state, const std::vector<int32_t>& pack,
                         bool& soulCame, bool& blackHoleCame);
    bool holdsSoul(const Condition& condition, int ante);
    void touch(int ante) { touched_ |= 1u << ante; }
    void forgetAnte(int ante);

    // Antes whose facts changed since the last reset: only they need forgetting.
    uint32_t touched_ = 0;
    // Emptied card-pack lists kept for reuse, so that reset releases nothing.
    std::vector<std::vector<int32_t>> sparePacks_;
};
