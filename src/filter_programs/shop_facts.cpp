// SeedFacts: the shop cards, shop packs and Buffoon-pack jokers of an ante.
#include <algorithm>

#include "filter_programs/draw_helpers.h"
#include "filter_programs/seed_facts.h"

namespace {

// The position of a poll in running sums: 0 when it is at most the first,
// else the first sum above it, else the last. Small polls take the first
// entries, unlike drawWeighted.
int32_t positionOfPoll(const std::vector<double>& cumulative, double poll) {
    if (poll <= cumulative[0]) return 0;
    auto above = std::upper_bound(cumulative.begin() + 1, cumulative.end(), poll);
    if (above == cumulative.end()) return static_cast<int32_t>(cumulative.size()) - 1;
    return static_cast<int32_t>(above - cumulative.begin());
}

bool inWindow(const SeedFacts::ShopState& state, int32_t id) {
    for (int32_t i = 0; i < state.windowCount; ++i)
        if (state.window[i] == id) return true;
    return false;
}

void remember(SeedFacts::ShopState& state, int32_t id) {
    if (id != -1 && state.windowCount < 8) state.window[state.windowCount++] = id;
}

}  // namespace

// The rarity draws of one joker; the last one counts. Gives the rarity pool's
// position, or -1 when the step table names no pool of the game data.
int32_t SeedFacts::drawRarityPool(double* node) {
    int32_t pool = -1;
    for (int32_t i = 0; i < data->rarityPolls; ++i) 
        pool = stepDraw(*instance, node, data->raritySteps, program->tables.rarityDecision);
    if (pool < 0 || static_cast<size_t>(pool) >= data->rarityPools.size()) return -1;
    return pool;
}

// A new shop begins once the current one holds all its cards.
void SeedFacts::beginShopCard(ShopState& state) {
    if (state.position == data->shopSlots) {
        state.position = 0;
        state.windowCount = 0;
    }
    ++state.position;
}

SeedFacts::ShopState& SeedFacts::startShop(int ante) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    touch(ante);
    if (!state.started) {
        state.started = true;
        state.position = 0;
        state.windowCount = 0;
        state.ahead.k = 0;
        state.typeNode = instance->node_ref(tables.cardTypeKey[ante]);
        state.rarityNode = instance->node_ref(tables.shopRarityKey[ante]);
        state.editionNode = plan.shopEditionNeeded[ante] ? instance->node_ref(tables.shopEditionKey[ante]) : nullptr;
        state.poolNodes.assign(data->rarityPools.size(), nullptr);
        for (double*& node : state.cardNodes) node = nullptr;
        state.weightNode = data->weights ? instance->node_ref(tables.weightShopKey[ante]) : nullptr;
    }
    return state;
}

std::vector<SeedFacts::Card>& SeedFacts::needShop(int ante, int n) {
    const FilterProgram::Plan& plan = program->plan;
    ShopState& state = startShop(ante);
    if (!data->weights && plan.shopDrawsAhead[ante]) {
        while (static_cast<int>(state.cards.size()) < n)
            drawShopCardsAhead(ante, std::min(n - static_cast<int>(state.cards.size()), SHOP_AHEAD));
        return state.cards;
    }
    while (static_cast<int>(state.cards.size()) < n)
        state.cards.push_back(data->weights ? nextWeightedShopCard(ante) : nextShopCard(ante));
    return state.cards;
}

// Steps the ante's card-type, rarity and edition chains k cards ahead from the
// streams' current states, without moving them; with `next`, the next ante's
// chains too, in the same loop, so the two sets of dependent steps overlap.
void SeedFacts::stepShopChains(ShopState& state, int ante, int k, ShopState* next) {
    const double hashed = instance->hashedSeed;
    const int polls = data->rarityPolls;
    ShopChains* chains[2] = {&state.ahead, next ? &next->ahead : nullptr};
    ShopState* states[2] = {&state, next};
    for (int s = 0; s < 2; ++s) {
        if (!chains[s]) continue;
        ShopChains& c = *chains[s];
        c.k = k;
        // An empty edition table draws nothing (stepDraw's rule).
        c.editions = program->plan.shopEditionNeeded[ante + s] && !data->editionSteps.ids.empty();
        c.typeBase = *states[s]->typeNode;
        c.rarityBase = *states[s]->rarityNode;
        c.editionBase = c.editions ? *states[s]->editionNode : 0.0;
    }
    const int sets = next ? 2 : 1;
    double t[2], r[2], e[2];
    for (int s = 0; s < sets; ++s) {
        t[s] = chains[s]->typeBase;
        r[s] = chains[s]->rarityBase;
        e[s] = chains[s]->editionBase;
    }
    for (int i = 0; i < k; ++i) {
        for (int s = 0; s < sets; ++s) {
            ShopChains& c = *chains[s];
            t[s] = nextStreamState(t[s]);
            c.typeState[i] = t[s];
            c.typeSeed[i] = (t[s] + hashed) * 0.5;
            for (int j = 0; j < polls; ++j) {
                r[s] = nextStreamState(r[s]);
                c.rarityState[i * polls + j] = r[s];
            }
            if (c.editions) {
                e[s] = nextStreamState(e[s]);
                c.editionState[i] = e[s];
            }
        }
    }
}

// nextShopCard for k cards at once. The card-type, rarity and edition streams
// of the ante are stepped side by side first (three chains of dependent steps
// that one card at a time runs one after another), the rarity and edition
// streams as far as k jokers would take them; then each card is decided in
// order and the streams keep only the steps its jokers took. The plan allows
// this only where none of the three streams is another's or a pick's stream,
// so no draw sees another order. When the program goes on to the next ante's
// shop, its first chains are stepped in the same loop; they are used only if
// that ante's streams still hold the states they started from, so a draw in
// between (on a stream the two antes share) only costs the steps again.
void SeedFacts::drawShopCardsAhead(int ante, int k) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    const double hashed = instance->hashedSeed;
    const int polls = data->rarityPolls;
    const bool editions = plan.shopEditionNeeded[ante] && !data->editionSteps.ids.empty();
    const bool jokers = !data->raritySteps.ids.empty();

    ShopChains& c = state.ahead;
    const bool ready = c.k >= k && c.editions == editions && c.typeBase == *state.typeNode &&
                       c.rarityBase == *state.rarityNode && (!editions || c.editionBase == *state.editionNode);
    if (!ready) {
        ShopState* next = nullptr;
        if (plan.shopAheadNext[ante] && ante < 8 && plan.shopDrawsAhead[ante + 1] && state.cards.empty()) {
            ShopState& following = startShop(ante + 1);
            if (following.cards.empty()) next = &following;
        }
        stepShopChains(state, ante, k, next);
    }
    const double* typeSeed = c.typeSeed;
    const double* rarityState = c.rarityState;
    const double* editionState = c.editionState;
    *state.typeNode = c.typeState[k - 1];

    const double total = data->shopTotalRate;
    const auto typeOf = [this, total](double x) { return shopCardType(*data, x * total); };
    const auto rarityOf = [this](double x) { return stepPosition(data->raritySteps, x); };
    const auto editionOf = [this](double x) { return stepPosition(data->editionSteps, x); };
    // Types first, then the jokers' rarities and editions, then the cards in
    // order: the loops branch only where a pick is due, and a random card
    // type mispredicts no branch.
    int32_t type[SHOP_AHEAD];
    bool isJoker[SHOP_AHEAD];
    int drawnJokers = 0;
    int top[SHOP_AHEAD];
    firstDrawTop8Many(typeSeed, top, k);
    for (int i = 0; i < k; ++i) type[i] = luaRandomDecide(typeSeed[i], tables.shopTypeDecision, typeOf, top[i]);
    for (int i = 0; i < k; ++i) {
        isJoker[i] = (type[i] == 0) & jokers;
        drawnJokers += isJoker[i];
    }
    // One entry past the jokers, read (and discarded) by the other cards.
    int32_t pool[SHOP_AHEAD + 1];
    int32_t edition[SHOP_AHEAD + 1];
    pool[drawnJokers] = -1;
    edition[drawnJokers] = -1;
    const auto& needed = plan.shopRarityNeeded[ante];
    double rarityDraw[SHOP_AHEAD];
    // The last rarity poll counts.
    for (int j = 0; j < drawnJokers; ++j) rarityDraw[j] = (rarityState[j * polls + polls - 1] + hashed) * 0.5;
    firstDrawTop8Many(rarityDraw, top, drawnJokers);
    for (int j = 0; j < drawnJokers; ++j) {
        int32_t id = data->raritySteps.ids[static_cast<size_t>(
            luaRandomDecide(rarityDraw[j], tables.rarityDecision, rarityOf, top[j]))];
        if (id < 0 || static_cast<size_t>(id) >= needed.size()) id = -1;
        pool[j] = id;
        edition[j] = -1;
        if (editions) {
            const double editionDraw = (editionState[j] + hashed) * 0.5;
            edition[j] = data->editionSteps.ids[static_cast<size_t>(
                luaRandomDecide(editionDraw, tables.editionDecision, editionOf))];
        }
    }
    const auto& cardNeeded = plan.shopCardNeeded[ante];
    // By card type: whether its card is picked (Tarot, Planet, Spectral).
    const bool pickOfType[6] = {false, cardNeeded[0], cardNeeded[1], false, cardNeeded[2], false};
    int joker = 0;
    for (int i = 0; i < k; ++i) {
        beginShopCard(state);
        const int32_t jokerPool = isJoker[i] ? pool[joker] : -1;
        Card card{-1, isJoker[i] ? edition[joker] : -1};
        joker += isJoker[i];
        const int t = type[i];
        const int kind = t == 1 ? 0 : t == 2 ? 1 : 2;
        const bool cardPick = t >= 0 && t < 6 && pickOfType[t];
        if (jokerPool >= 0 && needed[static_cast<size_t>(jokerPool)])
            card.id = pickShopJoker(ante, jokerPool);
        else if (cardPick)
            card.id = pickShopCard(ante, kind);
        state.cards.push_back(card);
    }
    if (drawnJokers > 0) {
        *state.rarityNode = rarityState[drawnJokers * polls - 1];
        if (editions) *state.editionNode = editionState[drawnJokers - 1];
    }
    c.k = 0;  // spent: the streams have moved on
}

SeedFacts::Card SeedFacts::nextShopCard(int ante) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    beginShopCard(state);

    const double total = data->shopTotalRate;
    const double v = stepNode(*state.typeNode, instance->hashedSeed);
    const int type =
        luaRandomDecide(v, tables.shopTypeDecision, [this, total](double r) { return shopCardType(*data, r * total); });
    if (type == 3 || type == 5) return {-1, -1};

    if (type == 0) {
        if (data->raritySteps.ids.empty()) return {-1, -1};
        const int32_t pool = drawRarityPool(state.rarityNode);
        const int32_t edition = plan.shopEditionNeeded[ante]
                                    ? stepDraw(*instance, state.editionNode, data->editionSteps, tables.editionDecision)
                                    : -1;
        const auto& needed = plan.shopRarityNeeded[ante];
        if (pool < 0 || static_cast<size_t>(pool) >= needed.size() || !needed[static_cast<size_t>(pool)])
            return {-1, edition};
        return {pickShopJoker(ante, pool), edition};
    }

    const int kind = type == 1 ? 0 : type == 2 ? 1 : 2;
    if (!plan.shopCardNeeded[ante][kind]) return {-1, -1};
    return {pickShopCard(ante, kind), -1};
}

// The joker of a rarity pool for the current shop card: never one the shop
// holds already unless Showman; the shop then holds it.
int32_t SeedFacts::pickShopJoker(int ante, int32_t pool) {
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    const bool showman = program->assumeShowman;
    double*& node = state.poolNodes[static_cast<size_t>(pool)];
    const auto& keys = tables.shopPoolKeys[ante][static_cast<size_t>(pool)];
    if (!node) node = instance->node_ref(keys.key);
    const int32_t id = pick(*instance, keys, node, tables.rarityIds[static_cast<size_t>(pool)], data->pad,
                            [&state, showman](int32_t x) { return !showman && inWindow(state, x); });
    remember(state, id);
    return id;
}

// The same for a Tarot, Planet or Spectral card (kind 0 to 2). No Soul or
// Black Hole check: shop cards never are either.
int32_t SeedFacts::pickShopCard(int ante, int kind) {
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    const bool showman = program->assumeShowman;
    double*& node = state.cardNodes[kind];
    const auto& keys = tables.shopCardKeys[ante][kind];
    if (!node) node = instance->node_ref(keys.key);
    const int32_t id = pick(*instance, keys, node, tables.cardIds[kind], data->pad,
                            [&state, showman](int32_t x) { return !showman && inWindow(state, x); });
    remember(state, id);
    return id;
}

SeedFacts::Card SeedFacts::nextWeightedShopCard(int ante) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    ShopState& state = shop[ante];
    beginShopCard(state);
    if (data->shopTypes.empty() || tables.weightShopTypeCumulative.empty()) return {-1, -1};

    const auto& cumulative = tables.weightShopTypeCumulative;
    const double total = cumulative.back();
    const double v = stepNode(*state.typeNode, instance->hashedSeed);
    const int32_t type =
        luaRandomDecide(v, [&cumulative, total](double r) { return positionOfPoll(cumulative, r * total); });

    const FilterProgram::WPool* pool = nullptr;
    int32_t edition = -1;
    if (data->shopTypes[static_cast<size_t>(type)].isJoker) {
        if (data->raritySteps.ids.empty()) return {-1, -1};
        const int32_t rarity = drawRarityPool(state.rarityNode);
        edition = plan.shopEditionNeeded[ante]
                      ? stepDraw(*instance, state.editionNode, data->editionSteps, tables.editionDecision)
                      : -1;
        if (rarity >= 0 && static_cast<size_t>(rarity) < tables.weightRarityPools.size())
            pool = &tables.weightRarityPools[static_cast<size_t>(rarity)];
    } else if (static_cast<size_t>(type) < tables.weightShopTypePools.size()) {
        pool = &tables.weightShopTypePools[static_cast<size_t>(type)];
    }
    if (!pool || pool->ids.empty()) return {-1, edition};

    const int32_t id = drawWeighted(*instance, state.weightNode, *pool, *data, state.window,
                                    program->assumeShowman ? 0 : state.windowCount);
    if (id == -1) return {-1, edition};
    remember(state, id);
    return {id, edition};
}

std::vector<int32_t>& SeedFacts::needPacks(int ante, int n) {
    const FilterProgram::Tables& tables = program->tables;
    std::vector<int32_t>& list = packs[ante];
    touch(ante);
    // The run's first pack is fixed and takes no draw.
    if (ante == 1 && list.empty() && data->firstPack != -1) list.push_back(data->firstPack);
    if (data->weights) {
        // The packs follow the ante's start on the same stream.
        needStart(ante);
        const FilterProgram::WPool& pool = tables.weightPackPool;
        while (static_cast<int>(list.size()) < n)
            list.push_back(drawWeighted(*instance, startNode[ante], pool.ids.data(), pool.cumulative.data(),
                                        static_cast<int32_t>(pool.ids.size())));
        return list;
    }
    if (static_cast<int>(list.size()) < n && !packNode[ante]) packNode[ante] = instance->node_ref(tables.packKey[ante]);
    while (static_cast<int>(list.size()) < n)
        list.push_back(data->packSteps.ids.empty()
                           ? -1
                           : stepDraw(*instance, packNode[ante], data->packSteps, tables.packDecision));
    return list;
}

std::vector<SeedFacts::Card>& SeedFacts::needBuffoon(int ante, int n) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    BuffoonState& state = buffoon[ante];
    touch(ante);
    if (!state.started) {
        state.started = true;
        state.rarityNode = instance->node_ref(tables.buffoonRarityKey[ante]);
        state.editionNode =
            plan.buffoonEditionNeeded[ante] ? instance->node_ref(tables.buffoonEditionKey[ante]) : nullptr;
        state.poolNodes.assign(data->rarityPools.size(), nullptr);
        state.weightNode = data->weights ? instance->node_ref(tables.weightBuffoonKey[ante]) : nullptr;
    }
    while (static_cast<int>(state.cards.size()) < n) state.cards.push_back(nextBuffoonCard(ante));
    return state.cards;
}

SeedFacts::Card SeedFacts::nextBuffoonCard(int ante) {
    const FilterProgram::Plan& plan = program->plan;
    const FilterProgram::Tables& tables = program->tables;
    BuffoonState& state = buffoon[ante];
    if (data->raritySteps.ids.empty()) return {-1, -1};
    // Without Buffoon packs in the ante's plan there is no pack to draw from.
    const int32_t size = plan.buffoonPackSize[ante];
    if (size < 1) return {-1, -1};

    const size_t k = state.cards.size();
    const size_t packStart = k - k % static_cast<size_t>(size);
    const int32_t pool = drawRarityPool(state.rarityNode);
    const int32_t edition =
        plan.buffoonEditionNeeded[ante]
            ? stepDraw(*instance, state.editionNode, data->editionSteps, tables.editionDecision)
            : -1;
    const bool showman = program->assumeShowman;

    if (data->weights) {
        int32_t excluded[8];
        int32_t count = 0;
        for (size_t i = packStart; i < k && !showman && count < 8; ++i)
            if (state.cards[i].id != -1) excluded[count++] = state.cards[i].id;
        if (pool < 0 || static_cast<size_t>(pool) >= tables.weightRarityPools.size()) return {-1, edition};
        const FilterProgram::WPool& rarityPool = tables.weightRarityPools[static_cast<size_t>(pool)];
        const int32_t id = drawWeighted(*instance, state.weightNode, rarityPool, *data, excluded, count);
        return {id, edition};
    }

    const auto& needed = plan.buffoonRarityNeeded[ante];
    if (pool < 0 || static_cast<size_t>(pool) >= needed.size() || !needed[static_cast<size_t>(pool)])
        return {-1, edition};
    double*& node = state.poolNodes[static_cast<size_t>(pool)];
    const auto& keys = tables.buffoonPoolKeys[ante][static_cast<size_t>(pool)];
    if (!node) node = instance->node_ref(keys.key);
    const auto& cards = state.cards;
    const int32_t id = pick(*instance, keys, node, tables.rarityIds[static_cast<size_t>(pool)], data->pad,
                            [&cards, packStart, k, showman](int32_t x) {
                                if (showman) return false;
                                for (size_t i = packStart; i < k; ++i)
                                    if (cards[i].id == x) return true;
                                return false;
                            });
    return {id, edition};
}
