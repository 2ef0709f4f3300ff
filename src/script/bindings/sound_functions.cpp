// Script functions of music, sounds, voices, background voices and movies.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {49, "_playmusic", "int number, unsigned mode, int volume", R::None, kBuilt},
    {50, "_stopmusic", "", R::None, kBuilt},
    {51, "_playsound", "string file, string name, int volume, unsigned loop", R::None, kBuilt},
    {52, "_stopsound", "string name", R::None, kBuilt},
    {53, "_fadesound", "string name, int volume, number time", R::None, kBuilt},
    {54, "_volume", "int volume, number time", R::None, kBuilt},
    {63, "_playvoice", "string voice, bool always", R::Boolean, kBuilt},
    {64, "_stopvoice", "", R::None, kBuilt},
    {65, "_getvoicetime", "string voice", R::Number, kBuilt},
    {66, "_is_onceplayvoice", "string character", R::Boolean, kBuilt},
    {67, "_getvoicevolume", "string character", R::Number, kBuilt},
    {68, "_fadevoice", "int volume, number time", R::None, kBuilt},
    {69, "_backvoice",
     "int channel, bool flag1, bool flag2, string voice1, string voice2, string voice3, "
     "string voice4, string voice5, string voice6, string voice7, string voice8, "
     "string voice9, string voice10",
     R::None, kBuilt},
    {70, "_stopbackvoice", "int channel", R::None, kBuilt},
    {78, "_playmovie", "string movie", R::Boolean, kBuilt},
    {79, "_waitmovie", "", R::Boolean, kBuilt},
    {80, "_stopmovie", "", R::None, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily SoundFunctions() { return kEntries; }

}  // namespace sorvane::script
