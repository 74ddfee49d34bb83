// Tests of the filter language: lines, words, assumptions, condition lines, options and their messages.
#include <string>
#include <vector>

#include "filter_fixtures.h"
#include "filter_programs/filter_steps.h"

namespace {

TEST(FilterLanguage, LinesWordsAndComments) {
    expectErrors({
        {"", ""},
        {"\n\n  \t \n", ""},
        {"# only a comment\n#another", ""},
        {"%23 escaped hash starts a comment", ""},
        {"tag tag_charm", ""},
        {"  tag\ttag_charm\r\n", ""},
        {"tag tag_charm;joker j_nope", "line 2: unknown joker 'j_nope'"},
        {"tag tag_charm;;\n;joker j_nope", "line 5: unknown joker 'j_nope'"},
        {"# comment\n\nassume showman\njoker j_nope", "line 4: unknown joker 'j_nope'"},
        {"joker j_joker # not a comment", "line 1: expected name=value, got '#'"},
        {"tag tag%20charm", "line 1: unknown tag 'tag charm'"},
        {"tag tag%5fcharm", ""},
        {"tag tag_charm%3bjoker", "line 1: unknown tag 'tag_charm;joker'"},
    });
}

// The keyword and its value are lowercase only, and exactly one value word is taken. Repeats are
// accepted, and a capitalised 'Assume' is reported as an unknown condition rather than a bad
// assumption.
TEST(FilterLanguage, Assumptions) {
    expectErrors({
        {"assume enhanced", ""},
        {"assume showman;assume enhanced;assume showman", ""},
        {"assume", "line 1: expected 'assume enhanced' or 'assume showman'"},
        {"tag tag_charm\nassume Showman", "line 2: expected 'assume enhanced' or 'assume showman'"},
        {"assume enhanced showman", "line 1: expected 'assume enhanced' or 'assume showman'"},
        {"assume enhanced=1", "line 1: expected 'assume enhanced' or 'assume showman'"},
        {"Assume enhanced",
         "line 1: unknown condition 'Assume' (expected tag, voucher, pack, joker, soul, card or boss)"},
    });
    // An assumption set on a later line than the condition still shows on the compiled program.
    auto program = compile("tag tag_charm\nassume showman");
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->assumeShowman);
    EXPECT_FALSE(program->assumeEnhanced);
}

// Kind words are case-sensitive. Every kind but soul needs a key as its second word, and a soul's
// second word is read as an option. A key is looked up only in its own kind's list, so a valid key
// of another kind is still unknown. A legendary joker is refused with a hint toward the soul form.
TEST(FilterLanguage, KindsAndKeys) {
    expectErrors({
        {"frob j_joker",
         "line 1: unknown condition 'frob' (expected tag, voucher, pack, joker, soul, card or boss)"},
        {"Joker j_joker",
         "line 1: unknown condition 'Joker' (expected tag, voucher, pack, joker, soul, card or boss)"},
        {"joker", "line 1: 'joker' needs an item key"},
        {"card", "line 1: 'card' needs an item key"},
        {"boss", "line 1: 'boss' needs an item key"},
        {"soul", ""},
        {"tag j_joker", "line 1: unknown tag 'j_joker'"},
        {"voucher tag_charm", "line 1: unknown voucher 'tag_charm'"},
        {"pack tag_charm", "line 1: unknown pack 'tag_charm'"},
        {"joker c_fool", "line 1: unknown joker 'c_fool'"},
        {"boss bl_nope", "line 1: unknown boss 'bl_nope'"},
        {"card j_joker", "line 1: unknown card 'j_joker'"},
        {"joker j_perkeo",
         "line 1: 'j_perkeo' is legendary and never appears in shops (use: soul legendary=j_perkeo)"},
        {"soul j_perkeo", "line 1: expected name=value, got 'j_perkeo'"},
        {"soul legendary=j_perkeo", ""},
        {"tag tag_negative ante=2", ""},
        {"voucher v_telescope", ""},
        {"pack p_buffoon_normal", ""},
        {"pack p_spectral_mega ante=3 within=4", ""},
        {"boss bl_club", ""},
        {"card c_fool", ""},
        {"card c_soul", ""},
        {"card c_black_hole", ""},
    });
}

// Each kind has its own option set, and an empty name before '=' is reported as ''. ante takes one
// number or from-to, within 1 to 8, with from not above to. Some leading zeros pass (03,
// 0001-0008, within=0500), while ante=00001 and size=04 are refused. blind values are lowercase,
// and edition must be an edition key, e_base or any.
TEST(FilterLanguage, Options) {
    expectErrors({
        {"voucher v_telescope within=3", "line 1: 'within' is not an option of 'voucher'"},
        {"tag tag_charm colour=red", "line 1: 'colour' is not an option of 'tag'"},
        {"tag tag_charm =3", "line 1: '' is not an option of 'tag'"},
        {"boss bl_club blind=small", "line 1: 'blind' is not an option of 'boss'"},
        {"pack p_arcana_normal packs=2", "line 1: 'packs' is not an option of 'pack'"},
        {"card c_fool edition=e_foil", "line 1: 'edition' is not an option of 'card'"},
        {"joker j_joker legendary=any", "line 1: 'legendary' is not an option of 'joker'"},
        {"soul within=3", "line 1: 'within' is not an option of 'soul'"},
        {"tag tag_charm ante", "line 1: expected name=value, got 'ante'"},
        {"tag tag_charm ante=3-2", "line 1: bad value for ante: '3-2'"},
        {"tag tag_charm ante=9", "line 1: bad value for ante: '9'"},
        {"tag tag_charm ante=0", "line 1: bad value for ante: '0'"},
        {"tag tag_charm ante=00001", "line 1: bad value for ante: '00001'"},
        {"tag tag_charm ante=-3", "line 1: bad value for ante: '-3'"},
        {"tag tag_charm ante=", "line 1: bad value for ante: ''"},
        {"tag tag_charm ante=+3", "line 1: bad value for ante: '+3'"},
        {"tag tag_charm ante=1-", "line 1: bad value for ante: '1-'"},
        {"tag tag_charm ante=1-2-3", "line 1: bad value for ante: '1-2-3'"},
        {"tag tag_charm ante=2-9", "line 1: bad value for ante: '2-9'"},
        {"tag tag_charm ante=1=2", "line 1: bad value for ante: '1=2'"},
        {"tag tag_charm ante=03", ""},
        {"tag tag_charm ante=2-2", ""},
        {"tag tag_charm ante=0001-0008", ""},
        {"tag tag_charm blind=small", ""},
        {"tag tag_charm blind=Small", "line 1: bad value for blind: 'Small'"},
        {"pack p_arcana_normal within=0", "line 1: bad value for within: '0'"},
        {"pack p_arcana_normal within=501", "line 1: bad value for within: '501'"},
        {"pack p_arcana_normal within=0500", ""},
        {"joker j_joker from=buffoon packs=11", "line 1: bad value for packs: '11'"},
        {"joker j_joker from=buffoon packs=10", ""},
        {"joker j_joker from=buffoon size=6", "line 1: bad value for size: '6'"},
        {"joker j_joker from=buffoon size=04", "line 1: bad value for size: '04'"},
        {"joker j_joker from=market", "line 1: bad value for from: 'market'"},
        {"soul from=shop", "line 1: bad value for from: 'shop'"},
        {"card c_fool from=buffoon", "line 1: bad value for from: 'buffoon'"},
        {"joker j_joker edition=e_nope", "line 1: bad value for edition: 'e_nope'"},
        {"joker j_joker edition=j_joker", "line 1: bad value for edition: 'j_joker'"},
        {"joker j_joker edition=e_negative", ""},
        {"joker j_joker edition=e_base", ""},
        {"soul legendary=j_joker", "line 1: bad value for legendary: 'j_joker'"},
        {"soul legendary=any edition=e_foil", ""},
    });
}

// These checks run after every option is read, so option order does not matter. "size=3
// from=buffoon" fails as "from=buffoon size=3" does, and a later from=shop cancels buffoon and
// leaves size unexplained. Allowed sizes are 2 or 4 for Buffoon and Spectral packs, and 3 or 5 for
// Arcana and Celestial. c_soul comes only from Arcana or Spectral packs, and c_black_hole only
// from Celestial or Spectral.
TEST(FilterLanguage, KindChecks) {
    expectErrors({
        {"joker j_joker size=2", "line 1: 'size' is for jokers in Buffoon packs (add from=buffoon)"},
        {"joker j_joker size=2 packs=2",
         "line 1: 'packs' is for jokers in Buffoon packs (add from=buffoon)"},
        {"joker j_joker from=buffoon within=3",
         "line 1: 'within' is for shop jokers; for Buffoon packs use packs= and size="},
        {"joker j_joker from=buffoon size=3",
         "line 1: bad value for size: '3' (Buffoon packs have 2 or 4 cards)"},
        {"joker j_joker size=3 from=buffoon",
         "line 1: bad value for size: '3' (Buffoon packs have 2 or 4 cards)"},
        {"joker j_joker from=buffoon size=4 from=shop",
         "line 1: 'size' is for jokers in Buffoon packs (add from=buffoon)"},
        {"soul size=4", "line 1: bad value for size: '4' (Arcana packs have 3 or 5 cards)"},
        {"soul from=spectral size=5",
         "line 1: bad value for size: '5' (Spectral packs have 2 or 4 cards)"},
        {"soul from=spectral size=2", ""},
        {"soul size=3", ""},
        {"card c_fool within=3",
         "line 1: 'within' is for cards in the shop; in packs use packs= and size="},
        {"card c_fool from=shop within=3", ""},
        {"card c_fool from=shop size=5",
         "line 1: 'size' is for cards in packs; in the shop use within="},
        {"card c_fool from=shop packs=2 size=5",
         "line 1: 'packs' is for cards in packs; in the shop use within="},
        {"card c_soul from=celestial", "line 1: 'c_soul' can't come from Celestial packs"},
        {"card c_soul from=shop", "line 1: 'c_soul' can't come from the shop"},
        {"card c_soul from=spectral", ""},
        {"card c_black_hole from=arcana", "line 1: 'c_black_hole' can't come from Arcana packs"},
        {"card c_black_hole from=spectral size=2", ""},
        {"card c_fool from=spectral", "line 1: 'c_fool' can't come from Spectral packs"},
        {"card c_mercury from=arcana", "line 1: 'c_mercury' can't come from Arcana packs"},
        {"card c_fool size=4", "line 1: bad value for size: '4' (Arcana packs have 3 or 5 cards)"},
        {"card c_mercury size=2",
         "line 1: bad value for size: '2' (Celestial packs have 3 or 5 cards)"},
        {"card c_familiar size=5",
         "line 1: bad value for size: '5' (Spectral packs have 2 or 4 cards)"},
        {"card c_familiar size=2 packs=10", ""},
    });
}

// The fields each kind reads, with their defaults and the post-checks' changes.
TEST(FilterLanguage, ConditionFields) {
    // parseLine takes words already split and decoded, fills the Condition and returns "" on
    // success. The built-in game data supplies the ids and items.
    auto data = GameData::vanilla();
    auto read = [&](const std::vector<std::string>& words) {
        Condition c;
        EXPECT_EQ(parseLine(words, c, *data), "");
        return c;
    };

    Condition tag = read({"tag", "tag_charm", "ante=2-5", "blind=big"});
    EXPECT_EQ(tag.kind, ConditionKind::Tag);
    EXPECT_EQ(tag.id, vanillaId("tag_charm"));
    EXPECT_EQ(tag.item, Charm_Tag);
    EXPECT_EQ(tag.anteFrom, 2);
    EXPECT_EQ(tag.anteTo, 5);
    EXPECT_EQ(tag.blind, Blind::Big);

    // With no ante option a condition covers ante 1 only. A shop joker keeps size 5, and naming an
    // edition clears editionAny.
    Condition joker = read({"joker", "j_joker", "within=7", "edition=e_polychrome"});
    EXPECT_EQ(joker.kind, ConditionKind::Joker);
    EXPECT_EQ(joker.item, Joker);
    EXPECT_EQ(joker.within, 7);
    EXPECT_EQ(joker.editionAny, 0);
    EXPECT_EQ(joker.edition, vanillaId("e_polychrome"));
    EXPECT_EQ(joker.editionItem, Polychrome);
    EXPECT_EQ(joker.anteFrom, 1);
    EXPECT_EQ(joker.anteTo, 1);
    EXPECT_EQ(joker.size, 5);

    // e_base is a definite result, no edition, stored as edition -1 with editionAny 0, unlike any,
    // which leaves the edition free.
    Condition base = read({"joker", "j_joker", "edition=e_base"});
    EXPECT_EQ(base.editionAny, 0);
    EXPECT_EQ(base.edition, -1);
    EXPECT_EQ(base.editionItem, No_Edition);
    // "any" frees the edition again but keeps what the earlier option wrote.
    Condition again = read({"joker", "j_joker", "edition=e_foil", "edition=any"});
    EXPECT_EQ(again.editionAny, 1);
    EXPECT_EQ(again.edition, vanillaId("e_foil"));

    // from=buffoon changes the defaults to one pack of 2 cards.
    Condition buffoon = read({"joker", "j_joker", "from=buffoon"});
    EXPECT_EQ(buffoon.fromBuffoon, 1);
    EXPECT_EQ(buffoon.size, 2);
    EXPECT_EQ(buffoon.packs, 1);

    // As with edition, a later legendary=any leaves the earlier key in id and item. A Spectral
    // soul defaults to 4 cards.
    Condition soul = read({"soul", "from=spectral", "packs=2", "legendary=j_perkeo", "legendary=any"});
    EXPECT_EQ(soul.kind, ConditionKind::Soul);
    EXPECT_EQ(soul.soulFromSpectral, 1);
    EXPECT_EQ(soul.size, 4);
    EXPECT_EQ(soul.packs, 2);
    EXPECT_EQ(soul.id, vanillaId("j_perkeo"));
    EXPECT_EQ(soul.item, Perkeo);
    // With no legendary, id is -1 and item is RETRY; the default Arcana pack has 5 cards.
    Condition anySoul = read({"soul"});
    EXPECT_EQ(anySoul.id, -1);
    EXPECT_EQ(anySoul.item, RETRY);
    EXPECT_EQ(anySoul.size, 5);

    // category follows the card's list: 0 for Tarot, 1 for Planet (as with c_gem below) and 2 for
    // Spectral. The default source is that list's pack kind at its larger size: Arcana 5,
    // Celestial 5, Spectral 4. c_soul is an exception: though category 2, it defaults to Arcana.
    // from=spectral moves c_black_hole to size 4.
    Condition fool = read({"card", "c_fool"});
    EXPECT_EQ(fool.category, 0);
    EXPECT_EQ(fool.source, CardSource::Arcana);
    EXPECT_EQ(fool.size, 5);
    Condition shopFool = read({"card", "c_fool", "from=shop", "within=9"});
    EXPECT_EQ(shopFool.source, CardSource::Shop);
    EXPECT_EQ(shopFool.within, 9);
    Condition familiar = read({"card", "c_familiar"});
    EXPECT_EQ(familiar.category, 2);
    EXPECT_EQ(familiar.source, CardSource::Spectral);
    EXPECT_EQ(familiar.size, 4);
    Condition soulCard = read({"card", "c_soul"});
    EXPECT_EQ(soulCard.category, 2);
    EXPECT_EQ(soulCard.source, CardSource::Arcana);
    EXPECT_EQ(soulCard.item, The_Soul);
    Condition hole = read({"card", "c_black_hole"});
    EXPECT_EQ(hole.source, CardSource::Celestial);
    EXPECT_EQ(hole.size, 5);
    Condition spectralHole = read({"card", "c_black_hole", "from=spectral"});
    EXPECT_EQ(spectralHole.source, CardSource::Spectral);
    EXPECT_EQ(spectralHole.size, 4);
}

// The sentinel 77 must survive. within=3 is read before size=2 is refused for lacking
// from=buffoon, so the condition is written only when the whole line passes.
TEST(FilterLanguage, ARefusedLineLeavesTheConditionAlone) {
    auto data = GameData::vanilla();
    Condition c;
    c.within = 77;
    EXPECT_NE(parseLine({"joker", "j_joker", "within=3", "size=2"}, c, *data), "");
    EXPECT_EQ(c.within, 77);
}

TEST(FilterLanguage, SixtyFourConditions) {
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i) sixtyFour += "tag tag_charm\n";
    auto program = compile(sixtyFour);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->conditions.size(), 64u);

    expectErrors({
        {sixtyFour + "assume showman\n# still fine", ""},
        {sixtyFour + "boss bl_club", "too many conditions (at most 64)"},
        {sixtyFour + "boss bl_nope", "line 65: unknown boss 'bl_nope'"},
        {sixtyFour + "assume nothing",
         "line 65: expected 'assume enhanced' or 'assume showman'"},
    });
}

// Keys, kinds and options of a modded game: keys with spaces, mod souls and
// custom tags.
TEST(FilterLanguage, CustomGameData) {
    // The custom tags include one key with an escaped space. One card sits in both the Tarot and
    // Planet lists, and the mod souls are listed under several pack kinds, c_wisp twice.
    auto data = gameData(
        "gamedata 1\n"
        "soul 1\n"
        "shop 28 20 2\n"
        "shoprates 4 4 0 0\n"
        "tags 1 tag%20moon tag_sun! tag_star?\n"
        "cards Tarot c_fool c_both\n"
        "cards Planet c_mercury c_both\n"
        "modsoul c_gem 0.01 0 Planet Spectral\n"
        "modsoul c_wisp 0.01 1 Tarot\n"
        "modsoul c_wisp 0.01 1 Spectral\n");
    // Stopping here matters: with null data, expectErrors would test the built-in tables instead.
    ASSERT_TRUE(data);
    expectErrors(
        {
            {"tag tag%20moon", ""},
            {"tag tag moon", "line 1: unknown tag 'tag'"},
            // A tag whatever its flag is a known key; whether it can come is
            // judged afterwards.
            {"tag tag_sun",
             "line 1: 'tag_sun' can't be a skip tag on ante 1 (it is not available in a fresh run)"},
            {"card c_both", ""},
            // The later list wins the category: a Planet, so Celestial packs.
            {"card c_both from=arcana", "line 1: 'c_both' can't come from Arcana packs"},
            {"card c_gem", ""},
            {"card c_gem from=shop", "line 1: 'c_gem' can't come from the shop"},
            {"card c_gem from=arcana", "line 1: 'c_gem' can't come from Arcana packs"},
            {"card c_gem from=spectral size=2", ""},
            // The last mod-soul entry of an id decides its packs.
            {"card c_wisp", ""},
            {"card c_wisp from=arcana", "line 1: 'c_wisp' can't come from Arcana packs"},
            {"card c_wisp size=5", "line 1: bad value for size: '5' (Spectral packs have 2 or 4 cards)"},
            {"card c_soul", ""},
            {"card c_soul from=spectral", ""},
        },
        data);

    // The first mod-soul entry that names a pack kind gives the category; the
    // last one gives the default source.
    Condition wisp;
    // c_wisp's first entry names Tarot, giving category 0. Its last names Spectral, giving source
    // Spectral and size 4. A mod soul has no built-in item, so item is RETRY.
    ASSERT_EQ(parseLine({"card", "c_wisp"}, wisp, *data), "");
    EXPECT_EQ(wisp.category, 0);
    EXPECT_EQ(wisp.source, CardSource::Spectral);
    EXPECT_EQ(wisp.size, 4);
    EXPECT_EQ(wisp.item, RETRY);
    Condition gem;
    // c_gem lists Planet first, so it gets category 1 and Celestial as its default source.
    ASSERT_EQ(parseLine({"card", "c_gem"}, gem, *data), "");
    EXPECT_EQ(gem.category, 1);
    EXPECT_EQ(gem.source, CardSource::Celestial);
}

// Splitting uses space, tab, CR, VT and FF, and %20 is decoded inside a word after the split. A
// text of white space alone yields no words.
TEST(FilterLanguage, WordsSplitAtWhiteSpaceAndDecode) {
    EXPECT_EQ(filterWords(" a\tb\r\v\fc%20d  "),
              (std::vector<std::string>{"a", "b", "c d"}));
    EXPECT_TRUE(filterWords(" \t ").empty());
}

}  // namespace
