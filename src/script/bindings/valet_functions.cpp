// Script functions of valets and the party.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {228, "_BTL_IsValetAlive", "int id", R::Boolean, kBuilt},
    {229, "BTL_IsValetExist", "int id", R::Boolean, kBuilt},
    {230, "BTL_IsValetActive", "int id", R::Boolean, kBuilt},
    {231, "BTL_GetValetLevel", "int id", R::Number, kBuilt},
    {232, "BTL_GetValetMinLevel", "int race", R::Number, kBuilt},
    {233, "BTL_GetValetMaxLevel", "int id", R::Number, kBuilt},
    {234, "BTL_GetValetExp", "int id", R::Number, kBuilt},
    {235, "BTL_GetRemainExp", "int id", R::Number, kBuilt},
    {236, "BTL_GetTenderExp", "int id", R::Number, kBuilt},
    {237, "BTL_GetValetCount", "", R::Number, kBuilt},
    {238, "BTL_SetValetActive", "int id, bool active", R::Boolean, kBuilt},
    {239, "BTL_SetValetLevel", "int id, int level", R::Number, kBuilt},
    {240, "BTL_SetValetExp", "int id, int exp", R::Number, kBuilt},
    {241, "BTL_AddValetExp", "int id, int amount", R::Number, kBuilt},
    {242, "BTL_BuildUpValet", "int id, int step", R::Number, kBuilt},
    {243, "BTL_AddValet", "int id", R::Number, kBuilt},
    {244, "BTL_EraseValet", "int id", R::Boolean, kBuilt},
    {245, "BTL_ResetActiveValets", "", R::None, kBuilt},
    {246, "BTL_PartyInValet", "int id", R::Boolean, kBuilt},
    {247, "BTL_PartyOutValet", "int id", R::Boolean, kBuilt},
    {248, "BTL_SwapValet", "int a, int b", R::Boolean, kBuilt},
    {249, "BTL_GetPartyCount", "", R::Number, kBuilt},
    {250, "BTL_GetPartyLimit", "", R::Number, PartyLimit},
    {251, "BTL_HasPartyFreeSpace", "", R::Boolean, kBuilt},
    // 252 and 253 are filled by the battle: the MP display and the rotting passives belong to the
    // running battle.
    {252, "BTL_OnChangeMP", "int amount", R::None, kBuilt},
    {253, "BTL_RotItems", "", R::Boolean, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ValetFunctions() { return kEntries; }

}  // namespace sorvane::script
