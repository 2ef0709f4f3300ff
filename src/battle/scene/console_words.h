// The developer console's command words, typed while the Applications key is held (the two short
// level words without it, once a long level word has been used in the battle). docs/developer-
// console.md lists them; a word is tested against the end of the typed characters, so no word ends
// any beginning of another, and only the floor jump holds digits.
#pragma once

namespace sorvane::battle::console_words {

inline constexpr char floor_jump_letter[] = "j";  // a decimal floor number, then this letter
inline constexpr char state_dump[] = "dmp";
inline constexpr char give_up[] = "gvup";
inline constexpr char escape[] = "esc";
inline constexpr char leave[] = "out";
inline constexpr char next_floor[] = "next";
inline constexpr char win[] = "win";
inline constexpr char save_switch[] = "save";
// The marker word whole, then its bits 0 to 5.
inline constexpr const char* markers[] = {"mkx", "mkpc", "mkfoe", "mkitems", "mkstp", "mkroom", "mkmap"};
inline constexpr char cure[] = "cure";
inline constexpr char full[] = "full";
inline constexpr char player_hp_one[] = "hplow";
inline constexpr char valet_hp_one[] = "vallow";
inline constexpr char mp_zero[] = "mpzero";
inline constexpr char dp_zero[] = "dpzero";
inline constexpr char tp_zero[] = "tpzero";
inline constexpr char mp_limit_up[] = "mpup";
inline constexpr char mp_limit_down[] = "mpdn";
inline constexpr char item_drop[] = "dropanitem";
inline constexpr char initial_items[] = "itm";
inline constexpr char initial_traps[] = "trp";
inline constexpr char route[] = "route";
inline constexpr char level_up[] = "lvu";
inline constexpr char level_down[] = "lvd";
inline constexpr char short_level_up[] = "lu";
inline constexpr char short_level_down[] = "ld";

}  // namespace sorvane::battle::console_words
