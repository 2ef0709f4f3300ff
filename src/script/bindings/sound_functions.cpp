// Script functions of music, sounds, voices, background voices and movies.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_playmusic", "int number, unsigned mode, int volume", R::None},
    {"_stopmusic", "", R::None},
    {"_playsound", "string file, string name, int volume, unsigned loop", R::None},
    {"_stopsound", "string name", R::None},
    {"_fadesound", "string name, int volume, number time", R::None},
    {"_volume", "int volume, number time", R::None},
    {"_playvoice", "string voice, bool always", R::Boolean},
    {"_stopvoice", "", R::None},
    {"_getvoicetime", "string voice", R::Number},
    {"_is_onceplayvoice", "string character", R::Boolean},
    {"_getvoicevolume", "string character", R::Number},
    {"_fadevoice", "int volume, number time", R::None},
    {"_backvoice",
     "int channel, bool flag1, bool flag2, string voice1, string voice2, string voice3, "
     "string voice4, string voice5, string voice6, string voice7, string voice8, "
     "string voice9, string voice10",
     R::None},
    {"_stopbackvoice", "int channel", R::None},
    {"_playmovie", "string movie", R::Boolean},
    {"_waitmovie", "", R::Boolean},
    {"_stopmovie", "", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily SoundFunctions() { return kEntries; }

}  // namespace sorvane::script
