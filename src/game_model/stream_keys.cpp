// Definitions of the stream-key texts.
#include "game_model/stream_keys.h"

namespace ItemSource {
// Sources are joined with a random type and an ante to name a stream, in each caller's own order.
// The shop scan builds "Joker1sho1" for common jokers but "rarity1sho" for the rarity draw.
const std::string Shop = "sho";
const std::string Emperor = "emp";
const std::string High_Priestess = "pri";
const std::string Judgement = "jud";
const std::string Wraith = "wra";
const std::string Arcana_Pack = "ar1";
// Omen Globe packs carry "ar2", a text distinct from the Arcana pack's "ar1".
const std::string Omen_Globe = "ar2";
const std::string Celestial_Pack = "pl1";
const std::string Spectral_Pack = "spe";
const std::string Standard_Pack = "sta";
const std::string Buffoon_Pack = "buf";
const std::string Vagabond = "vag";
const std::string Superposition = "sup";
const std::string _8_Ball = "8ba";
const std::string Seance = "sea";
const std::string Sixth_Sense = "sixth";
const std::string Top_Up = "top";
const std::string Rare_Tag = "rta";
const std::string Uncommon_Tag = "uta";
// Purple_Seal has the same text as _8_Ball, so keys built from either name are the same string.
const std::string Purple_Seal = "8ba";
const std::string Soul = "sou";
const std::string Riff_Raff = "rif";
const std::string Cartomancer = "car";
}  // namespace ItemSource

namespace RandomType {
// The three shop pools differ only in the last digit, which follows the rarity order Common,
// Uncommon, Rare used by ShopJokerScan's types array.
const std::string Joker_Common = "Joker1";
const std::string Joker_Uncommon = "Joker2";
const std::string Joker_Rare = "Joker3";
const std::string Joker_Legendary = "Joker4";
const std::string Joker_Rarity = "rarity";
const std::string Joker_Edition = "edi";
const std::string Misprint = "misprint";
const std::string Standard_Has_Enhancement = "stdset";
const std::string Enhancement = "Enhanced";
const std::string Card = "front";
const std::string Standard_Edition = "standard_edition";
const std::string Standard_Has_Seal = "stdseal";
const std::string Standard_Seal = "stdsealtype";
const std::string Shop_Pack = "shop_pack";
const std::string Tarot = "Tarot";
const std::string Spectral = "Spectral";
const std::string Tags = "Tag";
const std::string Shuffle_New_Round = "nr";
// Card_Type takes the ante with no source: "cdt1" for ante 1.
const std::string Card_Type = "cdt";
const std::string Planet = "Planet";
const std::string Lucky_Mult = "lucky_mult";
const std::string Lucky_Money = "lucky_money";
const std::string Sigil = "sigil";
const std::string Ouija = "ouija";
const std::string Wheel_of_Fortune = "wheel_of_fortune";
const std::string Gros_Michel = "gros_michel";
const std::string Cavendish = "cavendish";
const std::string Voucher = "Voucher";
const std::string Voucher_Tag = "Voucher_fromtag";
const std::string Orbital_Tag = "orbital";
// Soul is followed directly by a random type and an ante: "soul_" + "Tarot" + "1" gives
// "soul_Tarot1" in arcanaPackHasSoul.
const std::string Soul = "soul_";
const std::string Mod_Soul = "soul_smods_";
const std::string Erratic = "erratic";
const std::string Eternal = "stake_shop_joker_eternal";
const std::string Perishable = "ssjp";
const std::string Rental = "ssjr";
const std::string Eternal_Perishable = "etperpoll";
const std::string Rental_Pack = "packssjr";
const std::string Eternal_Perishable_Pack = "packetper";
const std::string Boss = "boss";
const std::string Omen_Globe = "omen_globe";
}  // namespace RandomType
