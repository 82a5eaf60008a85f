// The North American game-code catalogue: the rows for cartridges whose
// header country byte is 1, in table order, each with its codes in
// code-number order.  The record layout and the matching rule are in
// gamecode_catalogue.h.
//
// Only the codes whose work is listed under "Work" act; every other code is kept with its
// name and shows that it has no effect: 206 of the 216 codes, and every code of
// 140 of the 149 rows.

#include <cstdint>
#include <iterator>

#include "extras/gamecode_catalogue.h"

namespace
{

using enum GameCodeArea;
using enum GameCodeMapping;

// Work: what the codes that act write.
// LoROM "MORTAL KOMBAT  "
constexpr GameCodeAction MORTAL_KOMBAT_1P_LIFE[] = {WriteWram(0x04B9, 0xA1), WriteWram(0x04BD, 0x58),
                                                    WriteWram(0x04C1, 0x58)};

// HiROM "EARTH BOUND": the experience of the four party members.
constexpr GameCodeAction EARTH_BOUND_EXP[] = {WriteWram(0x99D7, 1), WriteWram(0x9A36, 1),
                                              WriteWram(0x9A95, 1), WriteWram(0x9AF4, 1)};

// LoROM "SUPER MARIOWORLD" and the Mario World game of "ALL_STARS + WORLD"
constexpr GameCodeAction MARIO_WORLD_INVINCIBLE[] = {AlternateWram(0x1497, 0x14, 0x15)};

// HiROM "KING OF DRAGON"
constexpr GameCodeAction KING_OF_DRAGON_LIFE[] = {CopyWram(0x0B9A, 0x0BA0), CopyWram(0x0C9A, 0x0CA0)};

// LoROM "Bobby's World" and "WOLF CHILD": written once, then held by the lock
// without being written again.
constexpr GameCodeAction BOBBYS_WORLD_PLAYER_99[] = {WriteWram(0x1395, 0x63)};
constexpr GameCodeAction WOLF_CHILD_PLAYER_99[] = {WriteWram(0x029A, 0x99)};

// LoROM "CONTRA3 THE ALIEN WAR"
constexpr GameCodeAction CONTRA_INVINCIBLE[] = {AlternateWram(0x1508, 0x2E, 0x2D),
                                                AlternateWram(0x0224, 0x2E, 0x2D)};
constexpr GameCodeAction CONTRA_INVINCIBLE_BOMB_9[] = {
    AlternateWram(0x1508, 0x2E, 0x2D), AlternateWram(0x0224, 0x2E, 0x2D), WriteWram(0x1F8C, 9)};

// LoROM "SMASH T.V.", the same cartridge title as in the Japanese catalogue.
constexpr GameCodeAction SMASH_TV_INVINCIBLE[] = {WriteWram(0x18AA, 0x01), WriteWram(0x18A9, 0x01)};

// The clean-ups: each undoes what a locking code of its title keeps writing.
constexpr GameCodeAction CLEAR_00D5[] = {WriteWram(0x00D5, 0)};
constexpr GameCodeAction CLEAR_0276[] = {WriteWram(0x0276, 0)};
constexpr GameCodeAction CLEAR_0BD8[] = {WriteWram(0x0BD8, 0)};
constexpr GameCodeAction CLEAR_0A08[] = {WriteWram(0x0A08, 0)};
constexpr GameCodeAction SET_15BD[] = {WriteWram(0x15BD, 0xFF)};
constexpr GameCodeAction CLEAR_18AA_18A9[] = {WriteWram(0x18AA, 0), WriteWram(0x18A9, 0)};

// The codes of each row.

// LoROM "MORTAL KOMBAT  "
constexpr GameCodeEntry CODES_MORTAL_KOMBAT[] = {
    {.name = "[R] 1P Life Max", .apply = MORTAL_KOMBAT_1P_LIFE},
    {"[R] Com Life 0"},
};
// HiROM "MORTAL KOMBAT II"
constexpr GameCodeEntry CODES_MORTAL_KOMBAT_II[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "JUSTICE LEAGUE"
constexpr GameCodeEntry CODES_JUSTICE_LEAGUE[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "MORTAL KOMBAT 3 R2.1"
constexpr GameCodeEntry CODES_MORTAL_KOMBAT_3_R2_1[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "ULTIMATE KOMBAT 3"
constexpr GameCodeEntry CODES_ULTIMATE_KOMBAT_3[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "KILLER INSTINCT"
constexpr GameCodeEntry CODES_KILLER_INSTINCT[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "DONKEY KONG COUNTRY  "
constexpr GameCodeEntry CODES_DONKEY_KONG_COUNTRY[] = {{"[R] The half transparency"}};
// HiROM "DIDDY'S KONG QUEST"
constexpr GameCodeEntry CODES_DIDDY_S_KONG_QUEST[] = {{"[R] The half transparency"}};
// HiROM "DONKEY KONG COUNTRY 3"
constexpr GameCodeEntry CODES_DONKEY_KONG_COUNTRY_3[] = {{"[R] The half transparency"}};
// LoROM "STAR FOX"
constexpr GameCodeEntry CODES_STAR_FOX[] = {{"[R] Energy Max"}};
// LoROM "TINSTAR"
constexpr GameCodeEntry CODES_TINSTAR[] = {{"[R] 1P Life Max"}};
// HiROM "EARTH BOUND"
constexpr GameCodeEntry CODES_EARTH_BOUND[] = {
    {.name = "Exp Max", .apply = EARTH_BOUND_EXP},
};
// HiROM "SECRET OF EVERMORE"
constexpr GameCodeEntry CODES_SECRET_OF_EVERMORE[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "Super Punch-Out!!"
constexpr GameCodeEntry CODES_SUPER_PUNCH_OUT[] = {{"[R] 1P Life Full"}, {"CPU Life 0"}};
// LoROM "sunset riders"
constexpr GameCodeEntry CODES_SUNSET_RIDERS[] = {{"[R] The half transparency"}, {"Player 10"}};
// LoROM "SUPER CASTLEVANIA 4"
constexpr GameCodeEntry CODES_SUPER_CASTLEVANIA_4[] = {{"[R] Life & Heart Full"}, {"[R] The invincibility"}};
// LoROM "CASTLEVANIA DRACULA X"
constexpr GameCodeEntry CODES_CASTLEVANIA_DRACULA_X[] = {{"[R] The invincibility"}, {"Player 99"}};
// LoROM "gradius 3"
constexpr GameCodeEntry CODES_GRADIUS_3[] = {{"[R] The invincibility"}};
// LoROM "CONTRA3 THE ALIEN WAR"
constexpr GameCodeEntry CODES_CONTRA3_THE_ALIEN_WAR[] = {
    {"Player 99"},
    {.name = "[R] The invincibility", .apply = CONTRA_INVINCIBLE, .flags = GAME_CODE_ALTERNATES},
    {"[R] Bomb 9"},
    {.name = "[R] The invincibility + Bomb 9",
     .apply = CONTRA_INVINCIBLE_BOMB_9,
     .flags = GAME_CODE_ALTERNATES},
};
// LoROM "AXELAY"
constexpr GameCodeEntry CODES_AXELAY[] = {{"Player 255"}, {"[R] The invincibility"}};
// HiROM "DD5 THE SHADOW FALLS"
constexpr GameCodeEntry CODES_DD5_THE_SHADOW_FALLS[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "BATTLETOADS D.D."
constexpr GameCodeEntry CODES_BATTLETOADS_D_D[] = {{"[R] The half transparency"}, {"1P Life Max"}};
// LoROM "POWER RANGERS FIGHT"
constexpr GameCodeEntry CODES_POWER_RANGERS_FIGHT[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "ULTRAMAN"
constexpr GameCodeEntry CODES_ULTRAMAN[] = {{"[R] 1P Life Max & Power Max"}};
// LoROM "FINAL FIGHT  "
constexpr GameCodeEntry CODES_FINAL_FIGHT[] = {{"[R] Life Full"}};
// LoROM "FINAL FIGHT 2"
constexpr GameCodeEntry CODES_FINAL_FIGHT_2[] = {{"[R] Life Full"}};
// HiROM "FINAL FIGHT 3"
constexpr GameCodeEntry CODES_FINAL_FIGHT_3[] = {{"[R] Life Full"}};
// LoROM "MAGICSWORD"
constexpr GameCodeEntry CODES_MAGICSWORD[] = {{"[R] Life Full"}};
// HiROM "KING OF DRAGON"
constexpr GameCodeEntry CODES_KING_OF_DRAGON[] = {
    {.name = "[R] Life Full", .apply = KING_OF_DRAGON_LIFE},
};
// LoROM "KNIGHTS OF THE ROUND"
constexpr GameCodeEntry CODES_KNIGHTS_OF_THE_ROUND[] = {{"[R] Life Full"}};
// HiROM "S.Night SLAM MASTERS"
constexpr GameCodeEntry CODES_S_NIGHT_SLAM_MASTERS[] = {{"[R] 1P Life Max (Single)"},
                                                        {"[R] Com Life 0 (Single)"},
                                                        {"[R] 1P Life Max (Tag)"},
                                                        {"[R] Com Life 0 (Tag)"}};
// LoROM "SUPER GHOULS'N GHOST"
constexpr GameCodeEntry CODES_SUPER_GHOULS_N_GHOST[] = {{"[R] The invincibility"}, {"Player 36"}};
// HiROM "CAPTAIN COMMANDO"
constexpr GameCodeEntry CODES_CAPTAIN_COMMANDO[] = {{"Player 9"}, {"[R] Life Full"}};
// LoROM "Street Fighter 2"
constexpr GameCodeEntry CODES_STREET_FIGHTER_2[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// HiROM "Street Fighter2 Turbo"
constexpr GameCodeEntry CODES_STREET_FIGHTER2_TURBO[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// HiROM "Super Street Fighter2"
constexpr GameCodeEntry CODES_SUPER_STREET_FIGHTER2[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// HiROM "MEGAMAN 7  "
constexpr GameCodeEntry CODES_MEGAMAN_7[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "MEGAMAN X  "
constexpr GameCodeEntry CODES_MEGAMAN_X[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "ACTRAISER-USA"
constexpr GameCodeEntry CODES_ACTRAISER_USA[] = {{"[R] Life Full & Mp Full"}};
// HiROM "ActRaiser-2 USA"
constexpr GameCodeEntry CODES_ACTRAISER_2_USA[] = {{"[R] Life Full & Mp Full"}};
// LoROM "SOULBLAZER - 1 USA"
constexpr GameCodeEntry CODES_SOULBLAZER_1_USA[] = {{"Level Max"}, {"[R] Life Max ( Level 50 )"}};
// LoROM "VEGAS STAKES"
constexpr GameCodeEntry CODES_VEGAS_STAKES[] = {{"Money Max ($9999998)"}};
// LoROM "SUPER MARIOWORLD"
constexpr GameCodeEntry CODES_SUPER_MARIOWORLD[] = {
    {.name = "[R] The invincibility", .apply = MARIO_WORLD_INVINCIBLE, .flags = GAME_CODE_ALTERNATES},
};
// LoROM "SUPER MARIO ALL_STARS"
constexpr GameCodeEntry CODES_SUPER_MARIO_ALL_STARS[] = {{"[R] The invincibility (Mario 1)"},
                                                         {"[R] The invincibility (Mario 2)"},
                                                         {"[R] The invincibility (Mario 3)"}};
// LoROM "ALL_STARS + WORLD"
constexpr GameCodeEntry CODES_ALL_STARS_WORLD[] = {
    {"[R] The invincibility (Mario 1)"},
    {"[R] The invincibility (Mario 2)"},
    {"[R] The invincibility (Mario 3)"},
    {.name = "[R] The invincibility (Mario World)",
     .apply = MARIO_WORLD_INVINCIBLE,
     .flags = GAME_CODE_ALTERNATES},
};
// LoROM "Kirby's Avalanche"
constexpr GameCodeEntry CODES_KIRBY_S_AVALANCHE[] = {{"[R] 1Player Win"}};
// LoROM "WARIO'S WOODS"
constexpr GameCodeEntry CODES_WARIO_S_WOODS[] = {{"[R] 1Player Win"}};
// LoROM "FATAL FURY  "
constexpr GameCodeEntry CODES_FATAL_FURY[] = {{"[R] 1P Life full"}, {"[R] Com Life 0"}};
// HiROM "FATAL FURY2"
constexpr GameCodeEntry CODES_FATAL_FURY2[] = {{"[R] 1P Life full"}, {"[R] Com Life 0"}};
// HiROM "FATAL FURY SPECIA"
constexpr GameCodeEntry CODES_FATAL_FURY_SPECIA[] = {{"[R] 1P Life full"}, {"[R] Com Life 0"}};
// HiROM "SAMURAI SHODOWN"
constexpr GameCodeEntry CODES_SAMURAI_SHODOWN[] = {{"[R] 1P Life full"}, {"[R] Com Life 0"}};
// LoROM "WORLD HEROES 2"
constexpr GameCodeEntry CODES_WORLD_HEROES_2[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "KING OF THE MONSTERS "
constexpr GameCodeEntry CODES_KING_OF_THE_MONSTERS[] = {{"[R] 1P Life Full"}};
// HiROM "KING OF THE MONSTERS2"
constexpr GameCodeEntry CODES_KING_OF_THE_MONSTERS2[] = {{"[R] 1P Life Full"}};
// HiROM "ART OF FIGHTING"
constexpr GameCodeEntry CODES_ART_OF_FIGHTING[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "HYPER V-BALL"
constexpr GameCodeEntry CODES_HYPER_V_BALL[] = {{"Point 14-0"}};
// LoROM "HYPER ZONE"
constexpr GameCodeEntry CODES_HYPER_ZONE[] = {{"[R] Power Full"}};
// LoROM "ALADDIN"
constexpr GameCodeEntry CODES_ALADDIN[] = {{"[R] Life Full"}};
// LoROM "demon's crest"
constexpr GameCodeEntry CODES_DEMON_S_CREST[] = {{"[R] Life Full"}};
// LoROM "THE LEGEND OF ZELDA"
constexpr GameCodeEntry CODES_THE_LEGEND_OF_ZELDA[] = {{"[R] Status full"}, {"Gold Max"}};
// HiROM "SUPER BOMBERMAN   "
constexpr GameCodeEntry CODES_SUPER_BOMBERMAN[] = {{"[R] The invincibility"}};
// HiROM "SUPER BOMBERMAN2"
constexpr GameCodeEntry CODES_SUPER_BOMBERMAN2[] = {{"[R] The invincibility"}};
// LoROM "MEGAMAN X2"
constexpr GameCodeEntry CODES_MEGAMAN_X2[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "MEGAMAN X3"
constexpr GameCodeEntry CODES_MEGAMAN_X3[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "U.N.Squadron"
constexpr GameCodeEntry CODES_U_N_SQUADRON[] = {{"[R] The invincibility"}};
// LoROM "RIVAL TURF  "
constexpr GameCodeEntry CODES_RIVAL_TURF[] = {{"[R] Life Full"}};
// LoROM "TUFF E NUFF  "
constexpr GameCodeEntry CODES_TUFF_E_NUFF[] = {{"[R] 1P Life Full"}};
// LoROM "BRAWL BROTHERS  "
constexpr GameCodeEntry CODES_BRAWL_BROTHERS[] = {{"[R] Life Full"}};
// HiROM "THE PEACE KEEPERS"
constexpr GameCodeEntry CODES_THE_PEACE_KEEPERS[] = {{"[R] Life Full"}};
// LoROM "SUPER E.D.F."
constexpr GameCodeEntry CODES_SUPER_E_D_F[] = {{"[R] 1P Life Full"}};
// LoROM "SPACE INVADERS"
constexpr GameCodeEntry CODES_SPACE_INVADERS[] = {{"[R] Player 9"}};
// HiROM "SUPER MARIO KART"
constexpr GameCodeEntry CODES_SUPER_MARIO_KART[] = {{"Item Box Thunder"}};
// LoROM "R-TYPE 3"
constexpr GameCodeEntry CODES_R_TYPE_3[] = {{"[R] The invincibility"}};
// LoROM "MUSYA   "
constexpr GameCodeEntry CODES_MUSYA[] = {{"[R] 1P Life Full"}};
// LoROM "Mr.Do!  "
constexpr GameCodeEntry CODES_MR_DO[] = {{"[R] The invincibility"}};
// HiROM "RANMA 1/2  "
constexpr GameCodeEntry CODES_RANMA_1_2[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "STREET FIGHTER ALPHA2"
constexpr GameCodeEntry CODES_STREET_FIGHTER_ALPHA2[] = {
    {"[R] 1P Life Max & Power Gauge Max"},
    {"[R] Com Life 0 & Power Gauge 0"},
    {"[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0"}};
// LoROM "SIMCITY  "
constexpr GameCodeEntry CODES_SIMCITY[] = {{"Money Max"}};
// HiROM "SWAT KATS"
constexpr GameCodeEntry CODES_SWAT_KATS[] = {{"[R] 1P Life Max"}, {"Player 9"}};
// LoROM "F1 ROC  "
constexpr GameCodeEntry CODES_F1_ROC[] = {{"Money Max"}};
// LoROM "KENDO RAGE  "
constexpr GameCodeEntry CODES_KENDO_RAGE[] = {{"[R] 1P Life Full"}};
// LoROM "REAL MONSTERS"
constexpr GameCodeEntry CODES_REAL_MONSTERS[] = {{"[R] 1P Life Max"}, {"Player 9"}};
// LoROM "BEAVIS & BUTTHEAD"
constexpr GameCodeEntry CODES_BEAVIS_BUTTHEAD[] = {{"[R] 1P Life Full"}};
// LoROM "PHANTOM 2040"
constexpr GameCodeEntry CODES_PHANTOM_2040[] = {{"[R] 1P Life Full & Gun Full"}};
// LoROM "DOOM TROOPERS"
constexpr GameCodeEntry CODES_DOOM_TROOPERS[] = {{"[R] 1P Life Full & Gun Full & Player 9"}};
// LoROM "WildCATS"
constexpr GameCodeEntry CODES_WILDCATS[] = {{"[R] 1P Life Full"}};
// LoROM "THE TICK"
constexpr GameCodeEntry CODES_THE_TICK[] = {{"[R] 1P Life Full"}, {"Player 9"}};
// HiROM "TOY STOR"
constexpr GameCodeEntry CODES_TOY_STOR[] = {{"[R] 1P Life 5"}};
// LoROM "ADV. OF DR. FRANKEN"
constexpr GameCodeEntry CODES_ADV_OF_DR_FRANKEN[] = {{"[R] 1P Life Full"}};
// HiROM "LESTER THE UNLIKELY"
constexpr GameCodeEntry CODES_LESTER_THE_UNLIKELY[] = {{"[R] 1P Life 3"}};
// LoROM "THUNDER SPIRITS"
constexpr GameCodeEntry CODES_THUNDER_SPIRITS[] = {{"[R] The invincibility"}};
// LoROM "SUPER R-TYPE (A)"
constexpr GameCodeEntry CODES_SUPER_R_TYPE_A[] = {{"[R] The invincibility (Type1)"},
                                                  {"[R] The invincibility (Type2)"}};
// LoROM "DINOSAURS (A)"
constexpr GameCodeEntry CODES_DINOSAURS_A[] = {{"[R] Life Full & Half Transparency"}};
// LoROM "ROCKYRODENT (USA)"
constexpr GameCodeEntry CODES_ROCKYRODENT_USA[] = {{"[R] The invincibility"}};
// LoROM "FROGGER  "
constexpr GameCodeEntry CODES_FROGGER[] = {{"[R] 1P Player 5"}};
// LoROM "STREET COMBAT"
constexpr GameCodeEntry CODES_STREET_COMBAT[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "DOOMSDAY WARRIOR"
constexpr GameCodeEntry CODES_DOOMSDAY_WARRIOR[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "TOTAL CARNAGE"
constexpr GameCodeEntry CODES_TOTAL_CARNAGE[] = {{"[R] The invincibility"}, {"1P Player 5"}};
// LoROM "Time Trax"
constexpr GameCodeEntry CODES_TIME_TRAX[] = {{"[R] 1P Life 4"}, {"Player 4"}};
// LoROM "The Hurricanes"
constexpr GameCodeEntry CODES_THE_HURRICANES[] = {{"[R] 1P Life Max"}, {"Player 9"}};
// LoROM "THE INCREDIBLE HULK"
constexpr GameCodeEntry CODES_THE_INCREDIBLE_HULK[] = {{"[R] 1P Life Max"}, {"Player 9"}};
// LoROM "HOME IMPROVEMENT"
constexpr GameCodeEntry CODES_HOME_IMPROVEMENT[] = {{"[R] Neji 99"}};
// HiROM "BATMAN FOREVER"
constexpr GameCodeEntry CODES_BATMAN_FOREVER[] = {{"[R] 1P Life Max"}};
// LoROM "PORKY PIGS HAUNTED"
constexpr GameCodeEntry CODES_PORKY_PIGS_HAUNTED[] = {{"[R] 1P Life 4"}};
// LoROM "Porky Pigs Haunted H"
constexpr GameCodeEntry CODES_PORKY_PIGS_HAUNTED_H[] = {{"[R] 1P Life 4"}};
// HiROM "RISE OF THE ROBOTS"
constexpr GameCodeEntry CODES_RISE_OF_THE_ROBOTS[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "SEPARATION ANXIETY"
constexpr GameCodeEntry CODES_SEPARATION_ANXIETY[] = {{"[R] 1P / 2P Life Max & 1P / 2P Player 9"}};
// LoROM "WWF ROYAL RUMBLE"
constexpr GameCodeEntry CODES_WWF_ROYAL_RUMBLE[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "WRESTLEMANIA"
constexpr GameCodeEntry CODES_WRESTLEMANIA[] = {{"[R] Com Life 0"}};
// LoROM "REVOLUTION X"
constexpr GameCodeEntry CODES_REVOLUTION_X[] = {{"[R] 1P & 2P Recode 999 & Life Max"}};
// LoROM "SMASH T.V."
constexpr GameCodeEntry CODES_SMASH_T_V[] = {
    {.name = "[R] The invincibility", .apply = SMASH_TV_INVINCIBLE},
};
// LoROM "WWF SUPER WRESTLEMANI"
constexpr GameCodeEntry CODES_WWF_SUPER_WRESTLEMANI[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "X-MEN   "
constexpr GameCodeEntry CODES_X_MEN[] = {{"[R] 1P Life Max & 1P Player 9"}};
// LoROM "ALIEN-3 "
constexpr GameCodeEntry CODES_ALIEN_3[] = {{"[R] 1P Life Max & Gun Max"}};
// HiROM "SPAWN   "
constexpr GameCodeEntry CODES_SPAWN[] = {{"[R] 1P Life Max"}};
// LoROM "STARGATE"
constexpr GameCodeEntry CODES_STARGATE[] = {{"[R] The half transparency"}};
// LoROM "SPEEDY GONZALES"
constexpr GameCodeEntry CODES_SPEEDY_GONZALES[] = {{"[R] 1P Life 3"}, {"1P Player 99"}};
// LoROM "BIO METAL"
constexpr GameCodeEntry CODES_BIO_METAL[] = {{"[R] 1P Player 9"}};
// LoROM "X-KALIBER 2097"
constexpr GameCodeEntry CODES_X_KALIBER_2097[] = {{"[R] 1P Life Max & Player 9"}};
// LoROM "WANDERERS FROM YS"
constexpr GameCodeEntry CODES_WANDERERS_FROM_YS[] = {{"[R] Exp & Hp & Ring & Gold Max"}};
// LoROM "BATTLE BLAZE"
constexpr GameCodeEntry CODES_BATTLE_BLAZE[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "WE'RE BACK  "
constexpr GameCodeEntry CODES_WE_RE_BACK[] = {{"[R] 1P Life 5 & Player 9"}};
// LoROM "Bobby's World"
constexpr GameCodeEntry CODES_BOBBY_S_WORLD[] = {
    {"[R] 1P Life 3"},
    {.name = "1P Player 99",
     .apply = BOBBYS_WORLD_PLAYER_99,
     .flags = GAME_CODE_LOCKS | GAME_CODE_NO_REAPPLY},
};
// LoROM "MAXIMUM CARNAGE"
constexpr GameCodeEntry CODES_MAXIMUM_CARNAGE[] = {{"[R] 1P Life Max & Player 9"}};
// LoROM "SPIDER-MAN  "
constexpr GameCodeEntry CODES_SPIDER_MAN[] = {{"[R] 1P Life Max & Player 9"}};
// LoROM "INCRED. CRASH DUMMIES"
constexpr GameCodeEntry CODES_INCRED_CRASH_DUMMIES[] = {{"[R] The half transparency"}};
// LoROM "T2 ARCADE  "
constexpr GameCodeEntry CODES_T2_ARCADE[] = {{"[R] Life Max & Gun Max"}};
// LoROM "CUTTHROAT ISLAND"
constexpr GameCodeEntry CODES_CUTTHROAT_ISLAND[] = {{"[R] 1P Life Max & Player 9"}};
// LoROM "TERMINATOR2 THE MOVIE"
constexpr GameCodeEntry CODES_TERMINATOR2_THE_MOVIE[] = {{"[R] 1P Life Max"}};
// LoROM "WOLVERINE RAGE"
constexpr GameCodeEntry CODES_WOLVERINE_RAGE[] = {{"[R] 1P Life Max"}};
// LoROM "CAPTAIN AMERICA"
constexpr GameCodeEntry CODES_CAPTAIN_AMERICA[] = {{"[R] 1P Player 9"}};
// LoROM "PAPERBOY 2"
constexpr GameCodeEntry CODES_PAPERBOY_2[] = {{"[R] 1P Life 9 & Paper 9"}};
// LoROM "SUPER DOUBLE DRAGON"
constexpr GameCodeEntry CODES_SUPER_DOUBLE_DRAGON[] = {{"[R] 1P Life Max"}};
// LoROM "MSPACMAN  "
constexpr GameCodeEntry CODES_MSPACMAN[] = {{"[R] The invincibility"}};
// LoROM "PREHISTORIK MAN"
constexpr GameCodeEntry CODES_PREHISTORIK_MAN[] = {{"[R] Life Full & Half Transparency & Player 9"}};
// LoROM "PRINCE OF PERSIA II"
constexpr GameCodeEntry CODES_PRINCE_OF_PERSIA_II[] = {{"[R] 1P Life 3"}};
// LoROM "INCANTATION  "
constexpr GameCodeEntry CODES_INCANTATION[] = {{"[R] 1P Life Max & Inaho 3"}, {"Player 99"}};
// LoROM "REALM  "
constexpr GameCodeEntry CODES_REALM[] = {{"[R] 1P Life Max & Player 9"}};
// LoROM "THE JUNGLE BOOK"
constexpr GameCodeEntry CODES_THE_JUNGLE_BOOK[] = {{"[R] 1P Life 4 & Player 9"}};
// LoROM "WOLF CHILD"
constexpr GameCodeEntry CODES_WOLF_CHILD[] = {
    {"[R] 1P Life Max"},
    {.name = "Player 99", .apply = WOLF_CHILD_PLAYER_99, .flags = GAME_CODE_LOCKS | GAME_CODE_NO_REAPPLY},
};
// LoROM "JURASSIC PARK 2"
constexpr GameCodeEntry CODES_JURASSIC_PARK_2[] = {{"[R] 1P Life Max & Gun 255"}};
// LoROM "SUPER TURRICAN 2"
constexpr GameCodeEntry CODES_SUPER_TURRICAN_2[] = {{"[R] 1P Life Max & Bomb 3"}, {"Player 99"}};
// LoROM "ROBOCOP 3"
constexpr GameCodeEntry CODES_ROBOCOP_3[] = {{"[R] 1P Life Max & Gun Max & Palyer 3"}};
// LoROM "MIGHTY MAX"
constexpr GameCodeEntry CODES_MIGHTY_MAX[] = {{"[R] 1P Life Max & Palyer 9"}};
// LoROM "THE SHADOW (J)"
constexpr GameCodeEntry CODES_THE_SHADOW_J[] = {{"[R] 1P Life Max & Dash Max & Palyer 9"}};
// LoROM "RAIDEN TRAD"
constexpr GameCodeEntry CODES_RAIDEN_TRAD[] = {{"[R] Player 3 & Bomb 3 & Wepon Max"}};
// LoROM "WINTER EXTREME SKIING"
constexpr GameCodeEntry CODES_WINTER_EXTREME_SKIING[] = {{"[R] Time Stop"}};
// LoROM "BEST OF THE BEST"
constexpr GameCodeEntry CODES_BEST_OF_THE_BEST[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "METAL COMBAT"
constexpr GameCodeEntry CODES_METAL_COMBAT[] = {{"[R] 1P Life Max"}, {"Com Life 0"}};

constexpr GameCodeTitleRow ROWS[] = {
    Row(LOROM, "MORTAL KOMBAT  ", CODES_MORTAL_KOMBAT),
    Row(HIROM, "MORTAL KOMBAT II", CODES_MORTAL_KOMBAT_II),
    Row(LOROM, "JUSTICE LEAGUE", CODES_JUSTICE_LEAGUE),
    Row(HIROM, "MORTAL KOMBAT 3 R2.1", CODES_MORTAL_KOMBAT_3_R2_1),
    Row(HIROM, "ULTIMATE KOMBAT 3", CODES_ULTIMATE_KOMBAT_3),
    Row(HIROM, "KILLER INSTINCT", CODES_KILLER_INSTINCT),
    Row(HIROM, "DONKEY KONG COUNTRY  ", CODES_DONKEY_KONG_COUNTRY),
    Row(HIROM, "DIDDY'S KONG QUEST", CODES_DIDDY_S_KONG_QUEST),
    Row(HIROM, "DONKEY KONG COUNTRY 3", CODES_DONKEY_KONG_COUNTRY_3),
    Row(LOROM, "STAR FOX", CODES_STAR_FOX),
    Row(LOROM, "TINSTAR", CODES_TINSTAR),
    Row(HIROM, "EARTH BOUND", CODES_EARTH_BOUND),
    Row(HIROM, "SECRET OF EVERMORE", CODES_SECRET_OF_EVERMORE),
    Row(LOROM, "Super Punch-Out!!", CODES_SUPER_PUNCH_OUT),
    Row(LOROM, "sunset riders", CODES_SUNSET_RIDERS),
    Row(LOROM, "SUPER CASTLEVANIA 4", CODES_SUPER_CASTLEVANIA_4),
    Row(LOROM, "CASTLEVANIA DRACULA X", CODES_CASTLEVANIA_DRACULA_X),
    Row(LOROM, "gradius 3", CODES_GRADIUS_3),
    Row(LOROM, "CONTRA3 THE ALIEN WAR", CODES_CONTRA3_THE_ALIEN_WAR),
    Row(LOROM, "AXELAY", CODES_AXELAY),
    Row(HIROM, "DD5 THE SHADOW FALLS", CODES_DD5_THE_SHADOW_FALLS),
    Row(LOROM, "BATTLETOADS D.D.", CODES_BATTLETOADS_D_D),
    Row(LOROM, "POWER RANGERS FIGHT", CODES_POWER_RANGERS_FIGHT),
    Row(LOROM, "ULTRAMAN", CODES_ULTRAMAN),
    Row(LOROM, "FINAL FIGHT  ", CODES_FINAL_FIGHT),
    Row(LOROM, "FINAL FIGHT 2", CODES_FINAL_FIGHT_2),
    Row(HIROM, "FINAL FIGHT 3", CODES_FINAL_FIGHT_3),
    Row(LOROM, "MAGICSWORD", CODES_MAGICSWORD),
    Row(HIROM, "KING OF DRAGON", CODES_KING_OF_DRAGON),
    Row(LOROM, "KNIGHTS OF THE ROUND", CODES_KNIGHTS_OF_THE_ROUND),
    Row(HIROM, "S.Night SLAM MASTERS", CODES_S_NIGHT_SLAM_MASTERS),
    Row(LOROM, "SUPER GHOULS'N GHOST", CODES_SUPER_GHOULS_N_GHOST),
    Row(HIROM, "CAPTAIN COMMANDO", CODES_CAPTAIN_COMMANDO),
    Row(LOROM, "Street Fighter 2", CODES_STREET_FIGHTER_2),
    Row(HIROM, "Street Fighter2 Turbo", CODES_STREET_FIGHTER2_TURBO),
    Row(HIROM, "Super Street Fighter2", CODES_SUPER_STREET_FIGHTER2),
    Row(HIROM, "MEGAMAN 7  ", CODES_MEGAMAN_7),
    Row(LOROM, "MEGAMAN X  ", CODES_MEGAMAN_X),
    Row(LOROM, "ACTRAISER-USA", CODES_ACTRAISER_USA),
    Row(HIROM, "ActRaiser-2 USA", CODES_ACTRAISER_2_USA),
    Row(LOROM, "SOULBLAZER - 1 USA", CODES_SOULBLAZER_1_USA),
    Row(LOROM, "VEGAS STAKES", CODES_VEGAS_STAKES),
    Row(LOROM, "SUPER MARIOWORLD", CODES_SUPER_MARIOWORLD),
    Row(LOROM, "SUPER MARIO ALL_STARS", CODES_SUPER_MARIO_ALL_STARS),
    Row(LOROM, "ALL_STARS + WORLD", CODES_ALL_STARS_WORLD),
    Row(LOROM, "Kirby's Avalanche", CODES_KIRBY_S_AVALANCHE),
    Row(LOROM, "WARIO'S WOODS", CODES_WARIO_S_WOODS),
    Row(LOROM, "FATAL FURY  ", CODES_FATAL_FURY),
    Row(HIROM, "FATAL FURY2", CODES_FATAL_FURY2),
    Row(HIROM, "FATAL FURY SPECIA", CODES_FATAL_FURY_SPECIA),
    Row(HIROM, "SAMURAI SHODOWN", CODES_SAMURAI_SHODOWN),
    Row(LOROM, "WORLD HEROES 2", CODES_WORLD_HEROES_2),
    Row(LOROM, "KING OF THE MONSTERS ", CODES_KING_OF_THE_MONSTERS),
    Row(HIROM, "KING OF THE MONSTERS2", CODES_KING_OF_THE_MONSTERS2),
    Row(HIROM, "ART OF FIGHTING", CODES_ART_OF_FIGHTING),
    Row(LOROM, "HYPER V-BALL", CODES_HYPER_V_BALL),
    Row(LOROM, "HYPER ZONE", CODES_HYPER_ZONE),
    Row(LOROM, "ALADDIN", CODES_ALADDIN),
    Row(LOROM, "demon's crest", CODES_DEMON_S_CREST),
    Row(LOROM, "THE LEGEND OF ZELDA", CODES_THE_LEGEND_OF_ZELDA),
    Row(HIROM, "SUPER BOMBERMAN   ", CODES_SUPER_BOMBERMAN),
    Row(HIROM, "SUPER BOMBERMAN2", CODES_SUPER_BOMBERMAN2),
    Row(LOROM, "MEGAMAN X2", CODES_MEGAMAN_X2),
    Row(LOROM, "MEGAMAN X3", CODES_MEGAMAN_X3),
    Row(LOROM, "U.N.Squadron", CODES_U_N_SQUADRON),
    Row(LOROM, "RIVAL TURF  ", CODES_RIVAL_TURF),
    Row(LOROM, "TUFF E NUFF  ", CODES_TUFF_E_NUFF),
    Row(LOROM, "BRAWL BROTHERS  ", CODES_BRAWL_BROTHERS),
    Row(HIROM, "THE PEACE KEEPERS", CODES_THE_PEACE_KEEPERS),
    Row(LOROM, "SUPER E.D.F.", CODES_SUPER_E_D_F),
    Row(LOROM, "SPACE INVADERS", CODES_SPACE_INVADERS),
    Row(HIROM, "SUPER MARIO KART", CODES_SUPER_MARIO_KART),
    Row(LOROM, "R-TYPE 3", CODES_R_TYPE_3),
    Row(LOROM, "MUSYA   ", CODES_MUSYA),
    Row(LOROM, "Mr.Do!  ", CODES_MR_DO),
    Row(HIROM, "RANMA 1/2  ", CODES_RANMA_1_2),
    Row(LOROM, "STREET FIGHTER ALPHA2", CODES_STREET_FIGHTER_ALPHA2),
    Row(LOROM, "SIMCITY  ", CODES_SIMCITY),
    Row(HIROM, "SWAT KATS", CODES_SWAT_KATS),
    Row(LOROM, "F1 ROC  ", CODES_F1_ROC),
    Row(LOROM, "KENDO RAGE  ", CODES_KENDO_RAGE),
    Row(LOROM, "REAL MONSTERS", CODES_REAL_MONSTERS),
    Row(LOROM, "BEAVIS & BUTTHEAD", CODES_BEAVIS_BUTTHEAD),
    Row(LOROM, "PHANTOM 2040", CODES_PHANTOM_2040),
    Row(LOROM, "DOOM TROOPERS", CODES_DOOM_TROOPERS),
    Row(LOROM, "WildCATS", CODES_WILDCATS),
    Row(LOROM, "THE TICK", CODES_THE_TICK),
    Row(HIROM, "TOY STOR", CODES_TOY_STOR),
    Row(LOROM, "ADV. OF DR. FRANKEN", CODES_ADV_OF_DR_FRANKEN),
    Row(HIROM, "LESTER THE UNLIKELY", CODES_LESTER_THE_UNLIKELY),
    Row(LOROM, "THUNDER SPIRITS", CODES_THUNDER_SPIRITS),
    Row(LOROM, "SUPER R-TYPE (A)", CODES_SUPER_R_TYPE_A),
    Row(LOROM, "DINOSAURS (A)", CODES_DINOSAURS_A),
    Row(LOROM, "ROCKYRODENT (USA)", CODES_ROCKYRODENT_USA),
    Row(LOROM, "FROGGER  ", CODES_FROGGER),
    Row(LOROM, "STREET COMBAT", CODES_STREET_COMBAT),
    Row(LOROM, "DOOMSDAY WARRIOR", CODES_DOOMSDAY_WARRIOR),
    Row(LOROM, "TOTAL CARNAGE", CODES_TOTAL_CARNAGE),
    Row(LOROM, "Time Trax", CODES_TIME_TRAX),
    Row(LOROM, "The Hurricanes", CODES_THE_HURRICANES),
    Row(LOROM, "THE INCREDIBLE HULK", CODES_THE_INCREDIBLE_HULK),
    Row(LOROM, "HOME IMPROVEMENT", CODES_HOME_IMPROVEMENT),
    Row(HIROM, "BATMAN FOREVER", CODES_BATMAN_FOREVER),
    Row(LOROM, "PORKY PIGS HAUNTED", CODES_PORKY_PIGS_HAUNTED),
    Row(LOROM, "Porky Pigs Haunted H", CODES_PORKY_PIGS_HAUNTED_H),
    Row(HIROM, "RISE OF THE ROBOTS", CODES_RISE_OF_THE_ROBOTS),
    Row(LOROM, "SEPARATION ANXIETY", CODES_SEPARATION_ANXIETY),
    Row(LOROM, "WWF ROYAL RUMBLE", CODES_WWF_ROYAL_RUMBLE),
    Row(HIROM, "WRESTLEMANIA", CODES_WRESTLEMANIA),
    Row(LOROM, "REVOLUTION X", CODES_REVOLUTION_X),
    Row(LOROM, "SMASH T.V.", CODES_SMASH_T_V),
    Row(LOROM, "WWF SUPER WRESTLEMANI", CODES_WWF_SUPER_WRESTLEMANI),
    Row(LOROM, "X-MEN   ", CODES_X_MEN),
    Row(LOROM, "ALIEN-3 ", CODES_ALIEN_3),
    Row(HIROM, "SPAWN   ", CODES_SPAWN),
    Row(LOROM, "STARGATE", CODES_STARGATE),
    Row(LOROM, "SPEEDY GONZALES", CODES_SPEEDY_GONZALES),
    Row(LOROM, "BIO METAL", CODES_BIO_METAL),
    Row(LOROM, "X-KALIBER 2097", CODES_X_KALIBER_2097),
    Row(LOROM, "WANDERERS FROM YS", CODES_WANDERERS_FROM_YS),
    Row(LOROM, "BATTLE BLAZE", CODES_BATTLE_BLAZE),
    Row(LOROM, "WE'RE BACK  ", CODES_WE_RE_BACK),
    Row(LOROM, "Bobby's World", CODES_BOBBY_S_WORLD),
    Row(LOROM, "MAXIMUM CARNAGE", CODES_MAXIMUM_CARNAGE),
    Row(LOROM, "SPIDER-MAN  ", CODES_SPIDER_MAN),
    Row(LOROM, "INCRED. CRASH DUMMIES", CODES_INCRED_CRASH_DUMMIES),
    Row(LOROM, "T2 ARCADE  ", CODES_T2_ARCADE),
    Row(LOROM, "CUTTHROAT ISLAND", CODES_CUTTHROAT_ISLAND),
    Row(LOROM, "TERMINATOR2 THE MOVIE", CODES_TERMINATOR2_THE_MOVIE),
    Row(LOROM, "WOLVERINE RAGE", CODES_WOLVERINE_RAGE),
    Row(LOROM, "CAPTAIN AMERICA", CODES_CAPTAIN_AMERICA),
    Row(LOROM, "PAPERBOY 2", CODES_PAPERBOY_2),
    Row(LOROM, "SUPER DOUBLE DRAGON", CODES_SUPER_DOUBLE_DRAGON),
    Row(LOROM, "MSPACMAN  ", CODES_MSPACMAN),
    Row(LOROM, "PREHISTORIK MAN", CODES_PREHISTORIK_MAN),
    Row(LOROM, "PRINCE OF PERSIA II", CODES_PRINCE_OF_PERSIA_II),
    Row(LOROM, "INCANTATION  ", CODES_INCANTATION),
    Row(LOROM, "REALM  ", CODES_REALM),
    Row(LOROM, "THE JUNGLE BOOK", CODES_THE_JUNGLE_BOOK),
    Row(LOROM, "WOLF CHILD", CODES_WOLF_CHILD),
    Row(LOROM, "JURASSIC PARK 2", CODES_JURASSIC_PARK_2),
    Row(LOROM, "SUPER TURRICAN 2", CODES_SUPER_TURRICAN_2),
    Row(LOROM, "ROBOCOP 3", CODES_ROBOCOP_3),
    Row(LOROM, "MIGHTY MAX", CODES_MIGHTY_MAX),
    Row(LOROM, "THE SHADOW (J)", CODES_THE_SHADOW_J),
    Row(LOROM, "RAIDEN TRAD", CODES_RAIDEN_TRAD),
    Row(LOROM, "WINTER EXTREME SKIING", CODES_WINTER_EXTREME_SKIING),
    Row(LOROM, "BEST OF THE BEST", CODES_BEST_OF_THE_BEST),
    Row(LOROM, "METAL COMBAT", CODES_METAL_COMBAT),
};

// Run in this order; every row that matches runs.
constexpr GameCodeCleanupRow CLEANUPS[] = {
    {LOROM, "gradius 3", CLEAR_00D5},       {LOROM, "SUPER GHOULS'N GHOSTS", CLEAR_0276},
    {LOROM, "MEGAMAN X  ", CLEAR_0BD8},     {LOROM, "MEGAMAN X2", CLEAR_0A08},
    {LOROM, "MEGAMAN X3", CLEAR_0A08},      {LOROM, "SUPER R-TYPE (A)", SET_15BD},
    {LOROM, "SMASH T.V.", CLEAR_18AA_18A9},
};

} // namespace

const GameCodeCatalogue NORTH_AMERICA_GAME_CODES = {ROWS, std::size(ROWS), CLEANUPS, std::size(CLEANUPS)};
