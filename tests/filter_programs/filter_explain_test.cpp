// Tests of the explanations of conditions that can never hold in a fresh run.
#include <string>
#include <vector>

#include "filter_fixtures.h"

namespace {

// A shared ending for locked-card errors, appended straight after the quoted key. That is why it
// begins with a space.
const char* const LOCKED_CARD =
    " can't appear in a fresh run (it is locked, or needs something to happen first, like a "
    "Planet's poker hand being played)";

TEST(FilterExplain, BuiltInTables) {
    const std::string lockedCard = LOCKED_CARD;
    // Each pair gives filter text and the error it must produce, with "" meaning none. Widening
    // the ante range to take in an ante where the item can appear clears the error, as
    // tag_negative ante=1-2 shows. A ';' separates statements on one line.
    expectErrors({
        {"tag tag_negative",
         "line 1: 'tag_negative' can't be a skip tag on ante 1 (it is available from ante 2 on)"},
        {"tag tag_negative ante=1-2", ""},
        {"voucher v_observatory",
         "line 1: 'v_observatory' can't be in the shop on ante 1 (it needs v_telescope bought "
         "first, so ante 2 at the earliest)"},
        {"voucher v_observatory ante=1-2", ""},
        {"voucher v_telescope", ""},
        {"pack p_arcana_normal within=1",
         "line 1: 'p_arcana_normal' can't be among the first 1 packs of ante 1 (the first pack of "
         "ante 1 is always p_buffoon_normal)"},
        {"pack p_arcana_normal", ""},
        {"pack p_arcana_normal within=1 ante=2", ""},
        {"pack p_arcana_normal within=1 ante=1-2", ""},
        {"pack p_buffoon_normal within=1", ""},
        {"pack p_buffoon_normal ante=4", ""},
        {"joker j_ticket",
         "line 1: 'j_ticket' only appears with an enhanced card in the deck: add 'assume enhanced'"},
        {"joker j_ticket\nassume enhanced", ""},
        {"joker j_cavendish",
         "line 1: 'j_cavendish' can't appear in the shops of a fresh run (it is locked, or needs "
         "something to happen first)"},
        {"soul packs=5", ""},
        {"soul legendary=j_perkeo packs=2",
         "line 1: 'j_perkeo' can't come from 2 Souls in one run without Showman: add 'assume "
         "showman'"},
        {"assume showman;soul legendary=j_perkeo packs=2", ""},
        {"boss bl_ox ante=2", "line 1: 'bl_ox' can't be the boss of ante 2 (only of ante 6, 7)"},
        {"boss bl_ox ante=1-6", ""},
        {"boss bl_final_acorn ante=1-7",
         "line 1: 'bl_final_acorn' can't be the boss of antes 1-7 (only of ante 8)"},
        {"boss bl_club ante=8", "line 1: 'bl_club' can't be the boss of ante 8 (only of ante 1, 2, 3, 4, 5, 6, 7)"},
        {"card c_familiar from=shop",
         "line 1: 'c_familiar' can't be in the shop of a fresh run (Spectral cards are only sold "
         "with the Ghost Deck)"},
        {"card c_mercury from=shop", ""},
        {"card c_planet_x", "line 1: 'c_planet_x'" + lockedCard},
        {"card c_soul", ""},
        {"card c_black_hole", ""},
        // The first explanation in input order, with its own line number.
        {"# first\n\nboss bl_ox;voucher v_observatory",
         "line 3: 'bl_ox' can't be the boss of ante 1 (only of ante 6, 7)"},
        // Explanations wait until every line is read.
        {"tag tag_negative\njoker j_nope", "line 2: unknown joker 'j_nope'"},
    });
}

TEST(FilterExplain, TagsOfCustomAntes) {
    // Ante 4 has no tags line, so tag_a is rejected there, while its message still names ante 1 as
    // its first ante. Marks on the keys decide the rest: tag_late is marked '!' on antes 1-2 and
    // plain from ante 3, tag_gone is only marked '!', and tag_q? needs 'assume enhanced'.
    auto data = gameData(
        "gamedata 1\n"
        "tags 1 tag_a tag_late! tag_q? -\n"
        "tags 2 tag_a tag_late!\n"
        "tags 3 tag_a tag_late\n"
        "tags 5 tag_a tag_gone!\n");
    expectErrors(
        {
            {"tag tag_late ante=1-2",
             "line 1: 'tag_late' can't be a skip tag on antes 1-2 (it is available from ante 3 on)"},
            {"tag tag_late ante=2-8", ""},
            {"tag tag_late ante=4",
             "line 1: 'tag_late' can't be a skip tag on ante 4 (it is available from ante 3 on)"},
            {"tag tag_gone ante=1-8",
             "line 1: 'tag_gone' can't be a skip tag on antes 1-8 (it is not available in a fresh "
             "run)"},
            {"tag tag_q", "line 1: 'tag_q' can't be a skip tag on ante 1 (it is not available in a "
                          "fresh run)"},
            {"tag tag_q;assume enhanced", ""},
            {"tag tag_a ante=4", "line 1: 'tag_a' can't be a skip tag on ante 4 (it is available "
                                 "from ante 1 on)"},
        },
        data);
}

TEST(FilterExplain, VoucherChains) {
    // Each voucher v2..v9 requires the one before it. forward appends the lines, so they run v1 to
    // v9; backward prepends them, so they run v9 down to v2, followed by v1.
    std::string forward = "gamedata 1\nvoucher v1 1 1\n";
    std::string backward;
    for (int i = 2; i <= 9; ++i) {
        std::string line = "voucher v" + std::to_string(i) + " 0 1 v" + std::to_string(i - 1) + "\n";
        forward += line;
        backward = line + backward;
    }
    backward = "gamedata 1\n" + backward + "voucher v1 1 1\n";
    // vtwo requires both v1 and v3.
    const std::string extra =
        "voucher va 0 1 vb\nvoucher vb 0 1 va\n"  // a cycle
        "voucher vlocked 0 0\n"                   // never unlocked
        "voucher vbare 0 1\n"                     // unlockable, but by nothing
        "voucher vodd 0 1 j_thing\n"              // requires no voucher
        "voucher vtwo 0 1 v1 v3\n";

    // One ante is gained per link: v1 can appear at ante 1, so v8 at ante 8 and v9 at ante 9, too
    // late for ante 8. vtwo comes one ante after the later of its two requirements, v3 at ante 3,
    // so its earliest ante is 4.
    expectErrors(
        {
            {"voucher v9 ante=8",
             "line 1: 'v9' can't be in the shop on ante 8 (it needs v8 bought first, so ante 9 at "
             "the earliest)"},
            {"voucher v8 ante=1-8", ""},
            {"voucher v3 ante=2",
             "line 1: 'v3' can't be in the shop on ante 2 (it needs v2 bought first, so ante 3 at "
             "the earliest)"},
            {"voucher va ante=1-8", "line 1: 'va' can't be in the shop of a fresh run"},
            {"voucher vlocked ante=1-8", "line 1: 'vlocked' can't be in the shop of a fresh run"},
            {"voucher vbare ante=1-8", "line 1: 'vbare' can't be in the shop of a fresh run"},
            {"voucher vodd ante=1-8", "line 1: 'vodd' can't be in the shop of a fresh run"},
            {"voucher vtwo ante=3",
             "line 1: 'vtwo' can't be in the shop on ante 3 (it needs v1, v3 bought first, so ante "
             "4 at the earliest)"},
            {"voucher vtwo ante=4", ""},
        },
        gameData(forward + extra));
    // Listed last one first, each pass reaches one voucher further: eight
    // passes leave the ninth without an ante.
    expectErrors(
        {
            {"voucher v9 ante=1-8", "line 1: 'v9' can't be in the shop of a fresh run"},
            {"voucher v8 ante=8", ""},
        },
        gameData(backward));
}

TEST(FilterExplain, PacksAndJokers) {
    // firstpack fixes the first pack of ante 1. As the expectations below show, p_first is
    // accepted in any range that includes ante 1 and rejected at ante 2 alone. Marked keys decide
    // the jokers: j_z, which only appears marked '!', is never in the shops, and j_x needs 'assume
    // enhanced'.
    auto data = gameData(
        "gamedata 1\n"
        "firstpack p_first\n"
        "pack 0 p_other\n"
        "rarity 0 Joker1sho j_x? j_y! j_z!\n"
        "rarity 0.5 Joker2sho j_y j_x\n");
    expectErrors(
        {
            {"pack p_first", ""},
            {"pack p_first ante=1-3", ""},
            {"pack p_first ante=2", "line 1: 'p_first' is only the first pack of ante 1"},
            {"pack p_other within=1",
             "line 1: 'p_other' can't be among the first 1 packs of ante 1 (the first pack of ante "
             "1 is always p_first)"},
            {"joker j_y", ""},
            {"joker j_x",
             "line 1: 'j_x' only appears with an enhanced card in the deck: add 'assume enhanced'"},
            {"assume enhanced;joker j_x", ""},
            {"joker j_z",
             "line 1: 'j_z' can't appear in the shops of a fresh run (it is locked, or needs "
             "something to happen first)"},
        },
        data);
    // Without a fixed first pack every drawn pack may come first.
    expectErrors({{"pack p_other within=1", ""}}, gameData("gamedata 1\npack 0 p_other\n"));
}

TEST(FilterExplain, SoulsBossesAndCards) {
    const std::string lockedCard = LOCKED_CARD;
    // bl_never is listed with '-', and the expectations show it is never a boss. bl_twice is
    // listed twice, yet only ante 2 is accepted for it.
    const std::string common =
        "gamedata 1\n"
        "shop 28 20 2\n"
        "shoprates 0 4 0 2\n"
        "cards Tarot c_fool c_locked! c_maybe?\n"
        "cards Planet c_mercury\n"
        "cards Spectral c_familiar\n"
        "modsoul c_gem 0.01 0 Spectral\n"
        "legendary Joker4 j_leg j_gone!\n"
        "boss bl_odd 35\n"
        "boss bl_never -\n"
        "boss bl_twice 1\n"
        "boss bl_twice 2\n";
    auto withSoul = gameData(common + "soul 1\n");
    // With 'soul 1' added, The Soul and Black Hole are allowed. The Tarot card c_fool can still be
    // drawn outside the shop, while the shop has no Tarot cards.
    expectErrors(
        {
            {"soul legendary=j_leg", ""},
            {"soul legendary=j_gone", "line 1: 'j_gone' can't come from The Soul in a fresh run"},
            {"boss bl_odd ante=2", "line 1: 'bl_odd' can't be the boss of ante 2 (only of ante 3, 5)"},
            {"boss bl_odd ante=4-5", ""},
            {"boss bl_never ante=1-8",
             "line 1: 'bl_never' can't be the boss of antes 1-8 (it is never the boss in this run)"},
            {"boss bl_twice ante=1", "line 1: 'bl_twice' can't be the boss of ante 1 (only of ante 2)"},
            {"card c_fool from=shop",
             "line 1: 'c_fool' can't be in the shop of a fresh run (this game's shop has no cards of "
             "its kind)"},
            {"card c_familiar from=shop", ""},
            {"card c_fool", ""},
            {"card c_locked", "line 1: 'c_locked'" + lockedCard},
            {"card c_maybe", "line 1: 'c_maybe'" + lockedCard},
            {"assume enhanced;card c_maybe", ""},
            {"card c_gem", ""},
            {"card c_soul", ""},
            {"card c_black_hole from=spectral", ""},
        },
        withSoul);

    // The reader leaves The Soul off unless the text turns it on.
    auto noSoul = gameData(common);
    expectErrors(
        {
            {"soul", "line 1: The Soul can't appear in this run"},
            {"soul legendary=j_leg", "line 1: The Soul can't appear in this run"},
            {"card c_soul", "line 1: The Soul can't appear in this run"},
            {"card c_black_hole", "line 1: Black Hole can't appear in this run"},
            {"card c_gem", "line 1: 'c_gem' can't appear in this run"},
            {"card c_fool", ""},
        },
        noSoul);
    // 'blackhole 0' turns off Black Hole alone, while The Soul stays allowed.
    expectErrors({{"card c_black_hole", "line 1: Black Hole can't appear in this run"},
                  {"card c_soul", ""}},
                 gameData(common + "soul 1\nblackhole 0\n"));
}

TEST(FilterExplain, ShopCardsInWeightsMode) {
    // In weights mode, the shoptype lines decide shop cards. The Tarot type lists c_fool, so it is
    // accepted. The Planet type lists no cards, so c_mercury gets the no-cards message.
    // c_familiar, though listed twice, keeps the Spectral message.
    auto data = gameData(
        "gamedata 1\n"
        "weights 1\n"
        "shoprates 0 0 0 0\n"
        "cards Tarot c_fool\n"
        "cards Planet c_mercury\n"
        "cards Spectral c_familiar\n"
        "shoptype Tarot 4 c_fool\n"
        "shoptype Planet 4\n"
        "shoptype Spectral 3 c_familiar\n"
        "shoptype Spectral 0 c_familiar\n");
    expectErrors(
        {
            {"card c_fool from=shop", ""},
            {"card c_mercury from=shop",
             "line 1: 'c_mercury' can't be in the shop of a fresh run (this game's shop has no "
             "cards of its kind)"},
            {"card c_familiar from=shop",
             "line 1: 'c_familiar' can't be in the shop of a fresh run (Spectral cards are only sold "
             "with the Ghost Deck)"},
        },
        data);
}

}  // namespace
