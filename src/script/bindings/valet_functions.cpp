// Script functions of valets and the party.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_BTL_IsValetAlive", "int id", R::Boolean},
    {"BTL_IsValetExist", "int id", R::Boolean},
    {"BTL_IsValetActive", "int id", R::Boolean},
    {"BTL_GetValetLevel", "int id", R::Number},
    {"BTL_GetValetMinLevel", "int race", R::Number},
    {"BTL_GetValetMaxLevel", "int id", R::Number},
    {"BTL_GetValetExp", "int id", R::Number},
    {"BTL_GetRemainExp", "int id", R::Number},
    {"BTL_GetTenderExp", "int id", R::Number},
    {"BTL_GetValetCount", "", R::Number},
    {"BTL_SetValetActive", "int id, bool active", R::Boolean},
    {"BTL_SetValetLevel", "int id, int level", R::Number},
    {"BTL_SetValetExp", "int id, int exp", R::Number},
    {"BTL_AddValetExp", "int id, int amount", R::Number},
    {"BTL_BuildUpValet", "int id, int step", R::Number},
    {"BTL_AddValet", "int id", R::Number},
    {"BTL_EraseValet", "int id", R::Boolean},
    {"BTL_ResetActiveValets", "", R::None},
    {"BTL_PartyInValet", "int id", R::Boolean},
    {"BTL_PartyOutValet", "int id", R::Boolean},
    {"BTL_SwapValet", "int a, int b", R::Boolean},
    {"BTL_GetPartyCount", "", R::Number},
    {"BTL_GetPartyLimit", "", R::Number, PartyLimit},
    {"BTL_HasPartyFreeSpace", "", R::Boolean},
    {"BTL_OnChangeMP", "int amount", R::None},
    {"BTL_RotItems", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ValetFunctions() { return kEntries; }

}  // namespace sorvane::script
