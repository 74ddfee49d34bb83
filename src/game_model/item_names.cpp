// Display names of the Item values, indexed by value.
#include "game_model/items.h"

// Seance (85) is spelt with the UTF-8 bytes of a Greek capital theta, as
// the game names it; the escapes keep the bytes whatever the editor does.
constexpr std::array<const char*, ITEM_COUNT> ITEM_NAMES = {{
    "RETRY",  // 0
    "J BEGIN",  // 1
    "J C BEGIN",  // 2
    "Joker",  // 3
    "Greedy Joker",  // 4
    "Lusty Joker",  // 5
    "Wrathful Joker",  // 6
    "Gluttonous Joker",  // 7
    "Jolly Joker",  // 8
    "Zany Joker",  // 9
    "Mad Joker",  // 10
    "Crazy Joker",  // 11
    "Droll Joker",  // 12
    "Sly Joker",  // 13
    "Wily Joker",  // 14
    "Clever Joker",  // 15
    "Devious Joker",  // 16
    "Crafty Joker",  // 17
    "Half Joker",  // 18
    "Credit Card",  // 19
    "Banner",  // 20
    "Mystic Summit",  // 21
    "8 Ball",  // 22
    "Misprint",  // 23
    "Raised Fist",  // 24
    "Chaos the Clown",  // 25
    "Scary Face",  // 26
    "Abstract Joker",  // 27
    "Delayed Gratification",  // 28
    "Gros Michel",  // 29
    "Even Steven",  // 30
    "Odd Todd",  // 31
    "Scholar",  // 32
    "Business Card",  // 33
    "Supernova",  // 34
    "Ride the Bus",  // 35
    "Egg",  // 36
    "Runner",  // 37
    "Ice Cream",  // 38
    "Splash",  // 39
    "Blue Joker",  // 40
    "Faceless Joker",  // 41
    "Green Joker",  // 42
    "Superposition",  // 43
    "To Do List",  // 44
    "Cavendish",  // 45
    "Red Card",  // 46
    "Square Joker",  // 47
    "Riff-raff",  // 48
    "Photograph",  // 49
    "Reserved Parking",  // 50
    "Mail-In Rebate",  // 51
    "Hallucination",  // 52
    "Fortune Teller",  // 53
    "Juggler",  // 54
    "Drunkard",  // 55
    "Golden Joker",  // 56
    "Popcorn",  // 57
    "Walkie Talkie",  // 58
    "Smiley Face",  // 59
    "Golden Ticket",  // 60
    "Swashbuckler",  // 61
    "Hanging Chad",  // 62
    "Shoot the Moon",  // 63
    "J C END",  // 64
    "J U BEGIN",  // 65
    "Joker Stencil",  // 66
    "Four Fingers",  // 67
    "Mime",  // 68
    "Ceremonial Dagger",  // 69
    "Marble Joker",  // 70
    "Loyalty Card",  // 71
    "Dusk",  // 72
    "Fibonacci",  // 73
    "Steel Joker",  // 74
    "Hack",  // 75
    "Pareidolia",  // 76
    "Space Joker",  // 77
    "Burglar",  // 78
    "Blackboard",  // 79
    "Sixth Sense",  // 80
    "Constellation",  // 81
    "Hiker",  // 82
    "Card Sharp",  // 83
    "Madness",  // 84
    "S\xCE\x98" "ance",  // 85
    "Shortcut",  // 86
    "Hologram",  // 87
    "Cloud 9",  // 88
    "Rocket",  // 89
    "Midas Mask",  // 90
    "Luchador",  // 91
    "Gift Card",  // 92
    "Turtle Bean",  // 93
    "Erosion",  // 94
    "To the Moon",  // 95
    "Stone Joker",  // 96
    "Lucky Cat",  // 97
    "Bull",  // 98
    "Diet Cola",  // 99
    "Trading Card",  // 100
    "Flash Card",  // 101
    "Spare Trousers",  // 102
    "Ramen",  // 103
    "Seltzer",  // 104
    "Castle",  // 105
    "Mr. Bones",  // 106
    "Acrobat",  // 107
    "Sock and Buskin",  // 108
    "Troubadour",  // 109
    "Certificate",  // 110
    "Smeared Joker",  // 111
    "Throwback",  // 112
    "Rough Gem",  // 113
    "Bloodstone",  // 114
    "Arrowhead",  // 115
    "Onyx Agate",  // 116
    "Glass Joker",  // 117
    "Showman",  // 118
    "Flower Pot",  // 119
    "Merry Andy",  // 120
    "Oops! All 6s",  // 121
    "The Idol",  // 122
    "Seeing Double",  // 123
    "Matador",  // 124
    "Stuntman",  // 125
    "Satellite",  // 126
    "Cartomancer",  // 127
    "Astronomer",  // 128
    "Bootstraps",  // 129
    "J U END",  // 130
    "J R BEGIN",  // 131
    "DNA",  // 132
    "Vampire",  // 133
    "Vagabond",  // 134
    "Baron",  // 135
    "Obelisk",  // 136
    "Baseball Card",  // 137
    "Ancient Joker",  // 138
    "Campfire",  // 139
    "Blueprint",  // 140
    "Wee Joker",  // 141
    "Hit the Road",  // 142
    "The Duo",  // 143
    "The Trio",  // 144
    "The Family",  // 145
    "The Order",  // 146
    "The Tribe",  // 147
    "Invisible Joker",  // 148
    "Zarnith",  // 149
    "Driver's License",  // 150
    "Burnt Joker",  // 151
    "J R END",  // 152
    "J L BEGIN",  // 153
    "Canio",  // 154
    "Triboulet",  // 155
    "Yorick",  // 156
    "Chicot",  // 157
    "Perkeo",  // 158
    "J L END",  // 159
    "J END",  // 160
    "V BEGIN",  // 161
    "Overstock",  // 162
    "Overstock Plus",  // 163
    "Clearance Sale",  // 164
    "Liquidation",  // 165
    "Hone",  // 166
    "Glow Up",  // 167
    "Reroll Surplus",  // 168
    "Reroll Glut",  // 169
    "Crystal Ball",  // 170
    "Omen Globe",  // 171
    "Telescope",  // 172
    "Observatory",  // 173
    "Grabber",  // 174
    "Nacho Tong",  // 175
    "Wasteful",  // 176
    "Recyclomancy",  // 177
    "Tarot Merchant",  // 178
    "Tarot Tycoon",  // 179
    "Planet Merchant",  // 180
    "Planet Tycoon",  // 181
    "Seed Money",  // 182
    "Money Tree",  // 183
    "Blank",  // 184
    "Antimatter",  // 185
    "Magic Trick",  // 186
    "Illusion",  // 187
    "Hieroglyph",  // 188
    "Petroglyph",  // 189
    "Director's Cut",  // 190
    "Retcon",  // 191
    "Paint Brush",  // 192
    "Palette",  // 193
    "V END",  // 194
    "T BEGIN",  // 195
    "The Fool",  // 196
    "The Magician",  // 197
    "The High Priestess",  // 198
    "The Empress",  // 199
    "The Emperor",  // 200
    "The Hierophant",  // 201
    "The Lovers",  // 202
    "The Chariot",  // 203
    "Justice",  // 204
    "The Hermit",  // 205
    "The Wheel of Fortune",  // 206
    "Strength",  // 207
    "The Hanged Man",  // 208
    "Death",  // 209
    "Temperance",  // 210
    "The Devil",  // 211
    "The Tower",  // 212
    "The Star",  // 213
    "The Moon",  // 214
    "The Sun",  // 215
    "Judgement",  // 216
    "The World",  // 217
    "T END",  // 218
    "P BEGIN",  // 219
    "Mercury",  // 220
    "Venus",  // 221
    "Earth",  // 222
    "Mars",  // 223
    "Jupiter",  // 224
    "Saturn",  // 225
    "Uranus",  // 226
    "Neptune",  // 227
    "Pluto",  // 228
    "Planet X",  // 229
    "Ceres",  // 230
    "Eris",  // 231
    "P END",  // 232
    "H BEGIN",  // 233
    "Pair",  // 234
    "Three of a Kind",  // 235
    "Full House",  // 236
    "Four of a Kind",  // 237
    "Flush",  // 238
    "Straight",  // 239
    "Two Pair",  // 240
    "Straight Flush",  // 241
    "High Card",  // 242
    "Five of a Kind",  // 243
    "Flush House",  // 244
    "Flush Five",  // 245
    "H END",  // 246
    "S BEGIN",  // 247
    "Familiar",  // 248
    "Grim",  // 249
    "Incantation",  // 250
    "Talisman",  // 251
    "Aura",  // 252
    "Wraith",  // 253
    "Sigil",  // 254
    "Ouija",  // 255
    "Ectoplasm",  // 256
    "Veltrane",  // 257
    "Ankh",  // 258
    "Deja Vu",  // 259
    "Hex",  // 260
    "Trance",  // 261
    "Medium",  // 262
    "Cryptid",  // 263
    "The Soul",  // 264
    "Black Hole",  // 265
    "S END",  // 266
    "ENHANCEMENT BEGIN",  // 267
    "No Enhancement",  // 268
    "Bonus Card",  // 269
    "Mult Card",  // 270
    "Wild Card",  // 271
    "Glass Card",  // 272
    "Steel Card",  // 273
    "Stone Card",  // 274
    "Gold Card",  // 275
    "Lucky Card",  // 276
    "ENHANCEMENT END",  // 277
    "SEAL BEGIN",  // 278
    "No Seal",  // 279
    "Gold Seal",  // 280
    "Red Seal",  // 281
    "Blue Seal",  // 282
    "Purple Seal",  // 283
    "SEAL END",  // 284
    "E BEGIN",  // 285
    "No Edition",  // 286
    "Foil",  // 287
    "Holographic",  // 288
    "Polychrome",  // 289
    "Negative",  // 290
    "E END",  // 291
    "PACK BEGIN",  // 292
    "Arcana Pack",  // 293
    "Jumbo Arcana Pack",  // 294
    "Mega Arcana Pack",  // 295
    "Celestial Pack",  // 296
    "Jumbo Celestial Pack",  // 297
    "Mega Celestial Pack",  // 298
    "Standard Pack",  // 299
    "Jumbo Standard Pack",  // 300
    "Mega Standard Pack",  // 301
    "Buffoon Pack",  // 302
    "Jumbo Buffoon Pack",  // 303
    "Mega Buffoon Pack",  // 304
    "Spectral Pack",  // 305
    "Jumbo Spectral Pack",  // 306
    "Mega Spectral Pack",  // 307
    "PACK END",  // 308
    "TAG BEGIN",  // 309
    "Uncommon Tag",  // 310
    "Rare Tag",  // 311
    "Negative Tag",  // 312
    "Foil Tag",  // 313
    "Holographic Tag",  // 314
    "Polychrome Tag",  // 315
    "Investment Tag",  // 316
    "Voucher Tag",  // 317
    "Boss Tag",  // 318
    "Standard Tag",  // 319
    "Charm Tag",  // 320
    "Meteor Tag",  // 321
    "Buffoon Tag",  // 322
    "Handy Tag",  // 323
    "Garbage Tag",  // 324
    "Ethereal Tag",  // 325
    "Coupon Tag",  // 326
    "Double Tag",  // 327
    "Juggle Tag",  // 328
    "D6 Tag",  // 329
    "Top-up Tag",  // 330
    "Speed Tag",  // 331
    "Orbital Tag",  // 332
    "Economy Tag",  // 333
    "TAG END",  // 334
    "B BEGIN",  // 335
    "Small Blind",  // 336
    "Big Blind",  // 337
    "The Hook",  // 338
    "The Ox",  // 339
    "The House",  // 340
    "The Wall",  // 341
    "The Wheel",  // 342
    "The Arm",  // 343
    "The Club",  // 344
    "The Fish",  // 345
    "The Psychic",  // 346
    "The Goad",  // 347
    "The Water",  // 348
    "The Window",  // 349
    "The Manacle",  // 350
    "The Eye",  // 351
    "The Mouth",  // 352
    "The Plant",  // 353
    "The Serpent",  // 354
    "The Pillar",  // 355
    "The Needle",  // 356
    "The Head",  // 357
    "The Tooth",  // 358
    "The Flint",  // 359
    "The Mark",  // 360
    "B F BEGIN",  // 361
    "Amber Acorn",  // 362
    "Verdant Leaf",  // 363
    "Violet Vessel",  // 364
    "Crimson Heart",  // 365
    "Cerulean Bell",  // 366
    "B F END",  // 367
    "B END",  // 368
    "SUIT BEGIN",  // 369
    "Hearts",  // 370
    "Clubs",  // 371
    "Diamonds",  // 372
    "Spades",  // 373
    "SUIT END",  // 374
    "RANK BEGIN",  // 375
    "2",  // 376
    "3",  // 377
    "4",  // 378
    "5",  // 379
    "6",  // 380
    "7",  // 381
    "8",  // 382
    "9",  // 383
    "10",  // 384
    "Jack",  // 385
    "Queen",  // 386
    "King",  // 387
    "Ace",  // 388
    "RANK END",  // 389
    "C BEGIN",  // 390
    "C 2",  // 391
    "C 3",  // 392
    "C 4",  // 393
    "C 5",  // 394
    "C 6",  // 395
    "C 7",  // 396
    "C 8",  // 397
    "C 9",  // 398
    "C A",  // 399
    "C J",  // 400
    "C K",  // 401
    "C Q",  // 402
    "C T",  // 403
    "D 2",  // 404
    "D 3",  // 405
    "D 4",  // 406
    "D 5",  // 407
    "D 6",  // 408
    "D 7",  // 409
    "D 8",  // 410
    "D 9",  // 411
    "D A",  // 412
    "D J",  // 413
    "D K",  // 414
    "D Q",  // 415
    "D T",  // 416
    "H 2",  // 417
    "H 3",  // 418
    "H 4",  // 419
    "H 5",  // 420
    "H 6",  // 421
    "H 7",  // 422
    "H 8",  // 423
    "H 9",  // 424
    "H A",  // 425
    "H J",  // 426
    "H K",  // 427
    "H Q",  // 428
    "H T",  // 429
    "S 2",  // 430
    "S 3",  // 431
    "S 4",  // 432
    "S 5",  // 433
    "S 6",  // 434
    "S 7",  // 435
    "S 8",  // 436
    "S 9",  // 437
    "S A",  // 438
    "S J",  // 439
    "S K",  // 440
    "S Q",  // 441
    "S T",  // 442
    "C END",  // 443
    "D BEGIN",  // 444
    "Red Deck",  // 445
    "Blue Deck",  // 446
    "Yellow Deck",  // 447
    "Green Deck",  // 448
    "Black Deck",  // 449
    "Magic Deck",  // 450
    "Nebula Deck",  // 451
    "Ghost Deck",  // 452
    "Abandoned Deck",  // 453
    "Checkered Deck",  // 454
    "Zodiac Deck",  // 455
    "Painted Deck",  // 456
    "Anaglyph Deck",  // 457
    "Plasma Deck",  // 458
    "Erratic Deck",  // 459
    "Challenge Deck",  // 460
    "D END",  // 461
    "CHAL BEGIN",  // 462
    "The Omelette",  // 463
    "15 Minute City",  // 464
    "Rich get Richer",  // 465
    "On a Knife's Edge",  // 466
    "X-ray Vision",  // 467
    "Mad World",  // 468
    "Luxury Tax",  // 469
    "Non-Perishable",  // 470
    "Medusa",  // 471
    "Double or Nothing",  // 472
    "Typecast",  // 473
    "Inflation",  // 474
    "Bram Poker",  // 475
    "Fragile",  // 476
    "Monolith",  // 477
    "Blast Off",  // 478
    "Five-Card Draw",  // 479
    "Golden Needle",  // 480
    "Cruelty",  // 481
    "Jokerless",  // 482
    "CHAL END",  // 483
    "STAKE BEGIN",  // 484
    "White Stake",  // 485
    "Red Stake",  // 486
    "Green Stake",  // 487
    "Black Stake",  // 488
    "Blue Stake",  // 489
    "Purple Stake",  // 490
    "Orange Stake",  // 491
    "Gold Stake",  // 492
    "STAKE END",  // 493
    "RARITY BEGIN",  // 494
    "Common",  // 495
    "Uncommon",  // 496
    "Rare",  // 497
    "Legendary",  // 498
    "RARITY END",  // 499
    "TYPE BEGIN",  // 500
    "T Joker",  // 501
    "T Tarot",  // 502
    "T Planet",  // 503
    "T Spectral",  // 504
    "T Playing Card",  // 505
    "TYPE END",  // 506
}};
