// Script functions of valets and the party.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {228, "_BTL_IsValetAlive", "int id", R::Boolean},
    {229, "BTL_IsValetExist", "int id", R::Boolean},
    {230, "BTL_IsValetActive", "int id", R::Boolean},
    {231, "BTL_GetValetLevel", "int id", R::Number},
    {232, "BTL_GetValetMinLevel", "int race", R::Number},
    {233, "BTL_GetValetMaxLevel", "int id", R::Number},
    {234, "BTL_GetValetExp", "int id", R::Number},
    {235, "BTL_GetRemainExp", "int id", R::Number},
    {236, "BTL_GetTenderExp", "int id", R::Number},
    {237, "BTL_GetValetCount", "", R::Number},
    {238, "BTL_SetValetActive", "int id, bool active", R::Boolean},
    {239, "BTL_SetValetLevel", "int id, int level", R::Number},
    {240, "BTL_SetValetExp", "int id, int exp", R::Number},
    {241, "BTL_AddValetExp", "int id, int amount", R::Number},
    {242, "BTL_BuildUpValet", "int id, int step", R::Number},
    {243, "BTL_AddValet", "int id", R::Number},
    {244, "BTL_EraseValet", "int id", R::Boolean},
    {245, "BTL_ResetActiveValets", "", R::None},
    {246, "BTL_PartyInValet", "int id", R::Boolean},
    {247, "BTL_PartyOutValet", "int id", R::Boolean},
    {248, "BTL_SwapValet", "int a, int b", R::Boolean},
    {249, "BTL_GetPartyCount", "", R::Number},
    {250, "BTL_GetPartyLimit", "", R::Number, PartyLimit},
    {251, "BTL_HasPartyFreeSpace", "", R::Boolean},
    // 252 and 253 are filled by the battle: the MP display and the rotting passives belong to the
    // running battle.
    {252, "BTL_OnChangeMP", "optional int amount", R::None},
    {253, "BTL_RotItems", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The rows above are the whole definition of this family. The first numbers run from 228 to 253
// without a gap, and the youkon rows go on from 254, so a row put in between would collide. The
// argument text differs between similar rows: BTL_GetValetMinLevel takes a race,
// BTL_GetValetMaxLevel an id. Setters such as BTL_SetValetLevel are declared with a number as
// result, not as None. Only BTL_GetPartyLimit names its function in the row. The entries are built
// from the rows at compile time, so they exist before any registration runs.
BindingFamily ValetFunctions() { return kEntries; }

}  // namespace sorvane::script
