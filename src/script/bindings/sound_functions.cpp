// Script functions of music, sounds, voices, background voices and movies.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {49, "_playmusic", "int number, unsigned mode, int volume", R::None},
    {50, "_stopmusic", "", R::None},
    {51, "_playsound", "string file, string name, int volume, unsigned loop", R::None},
    {52, "_stopsound", "string name", R::None},
    {53, "_fadesound", "string name, int volume, number time", R::None},
    {54, "_volume", "int volume, number time", R::None},
    {63, "_playvoice", "string voice, bool always", R::Boolean},
    {64, "_stopvoice", "", R::None},
    {65, "_getvoicetime", "string voice", R::Number},
    {66, "_is_onceplayvoice", "string character", R::Boolean},
    {67, "_getvoicevolume", "string character", R::Number},
    {68, "_fadevoice", "int volume, number time", R::None},
    {69, "_backvoice",
     "int channel, bool flag1, bool flag2, string voice1, string voice2, string voice3, "
     "string voice4, string voice5, string voice6, string voice7, string voice8, "
     "string voice9, string voice10",
     R::None},
    {70, "_stopbackvoice", "int channel", R::None},
    {78, "_playmovie", "string movie", R::Boolean},
    {79, "_waitmovie", "", R::Boolean},
    {80, "_stopmovie", "", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// No row here has work of its own, so each one depends on a filled slot; without it `_playvoice`
// gives false and `_getvoicetime` gives 0. The mode of `_playmusic` and the loop of `_playsound`
// are unsigned, so their operations must take std::uint32_t there; std::int32_t is refused.
// `_backvoice` hands on 13 arguments, a channel, two flags and ten voices, and its operation must
// expect null for a voice passed as nil.
BindingFamily SoundFunctions() { return kEntries; }

}  // namespace sorvane::script
