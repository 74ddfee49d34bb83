// Stream-key texts of the game's random streams: ItemSource and RandomType.
#pragma once

#include <string>

// ItemSource names where a card comes from, RandomType a kind of draw; a draw's
// stream key joins them with the ante in an order the draw fixes, so they are
// strings, built at load.

namespace ItemSource {
// ItemSource::Soul and RandomType::Soul, like the two Omen_Globe names, are separate objects, so a
// file that brings in both namespaces with using-directives must still qualify these names.
extern const std::string Shop;
extern const std::string Emperor;
extern const std::string High_Priestess;
extern const std::string Judgement;
extern const std::string Wraith;
extern const std::string Arcana_Pack;
extern const std::string Omen_Globe;
extern const std::string Celestial_Pack;
extern const std::string Spectral_Pack;
extern const std::string Standard_Pack;
extern const std::string Buffoon_Pack;
extern const std::string Vagabond;
extern const std::string Superposition;
// An identifier cannot begin with a digit, so this name starts with an underscore; the name says
// nothing about the text's characters.
extern const std::string _8_Ball;
extern const std::string Seance;
extern const std::string Sixth_Sense;
extern const std::string Top_Up;
extern const std::string Rare_Tag;
extern const std::string Uncommon_Tag;
extern const std::string Purple_Seal;
extern const std::string Soul;
extern const std::string Riff_Raff;
extern const std::string Cartomancer;
}  // namespace ItemSource

namespace RandomType {
// RandomType texts are hashed byte by byte through pseudostep, which reads each character as
// signed, so any byte from 128 up hashes as a negative code.
extern const std::string Joker_Common;
extern const std::string Joker_Uncommon;
extern const std::string Joker_Rare;
extern const std::string Joker_Legendary;
extern const std::string Joker_Rarity;
extern const std::string Joker_Edition;
extern const std::string Misprint;
extern const std::string Standard_Has_Enhancement;
extern const std::string Enhancement;
extern const std::string Card;
extern const std::string Standard_Edition;
extern const std::string Standard_Has_Seal;
extern const std::string Standard_Seal;
extern const std::string Shop_Pack;
extern const std::string Tarot;
extern const std::string Spectral;
extern const std::string Tags;
extern const std::string Shuffle_New_Round;
extern const std::string Card_Type;
extern const std::string Planet;
extern const std::string Lucky_Mult;
extern const std::string Lucky_Money;
extern const std::string Sigil;
extern const std::string Ouija;
extern const std::string Wheel_of_Fortune;
extern const std::string Gros_Michel;
extern const std::string Cavendish;
extern const std::string Voucher;
extern const std::string Voucher_Tag;
extern const std::string Orbital_Tag;
// Because the strings are built when the program loads, a static initializer in another file may
// run before they are set; read them only after static initialization.
extern const std::string Soul;
extern const std::string Mod_Soul;
extern const std::string Erratic;
extern const std::string Eternal;
extern const std::string Perishable;
extern const std::string Rental;
extern const std::string Eternal_Perishable;
extern const std::string Rental_Pack;
extern const std::string Eternal_Perishable_Pack;
extern const std::string Boss;
extern const std::string Omen_Globe;
}  // namespace RandomType
