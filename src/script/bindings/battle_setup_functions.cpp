// Script functions of the battle set-up, pop-ups and the camera.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {363, "_BTL_AddAnyUnit",
     "int id, int x, int z, int dir, optional int option, optional int flags, optional number, "
     "optional number (both ignored)",
     R::Boolean},
    {364, "_BTL_AddSelectItem", "int x, int z", R::Boolean},
    {365, "_BTL_AddInitialEnemy", "int kind, int count", R::Boolean},
    {366, "_BTL_AddInitialRescueEnemy", "number n (ignored)", R::Boolean},
    {367, "_BTL_ZakoKotodamaCanceller", "", R::Boolean},
    {368, "_BTL_ZakoYoukonCanceller", "", R::Boolean},
    {369, "_BTL_ZakoYourikiCanceller", "", R::Boolean},
    {370, "BTL_ReserveZako", "", R::Boolean},
    {371, "BTL_ReserveMutant", "", R::Boolean},
    {372, "BTL_AddInitialStop", "", R::Boolean},
    {373, "BTL_AddInitialTrap_", "bool flag", R::Boolean},
    {374, "BTL_AddInitialItem", "", R::Boolean},
    {375, "_BTL_AddRewardItem", "int x, int z, int dir, float chance, optional int id", R::Number},
    {376, "_BTL_AddRescuedItem", "number, number, number", R::Boolean, AlwaysFalse},
    {381, "BTL_PreLoad", "optional int id", R::None},
    {382, "BTL_GetEnemyCount", "", R::Number},
    {377, "_BTL_PopupKotodama", "int id, int count, bool flag", R::None},
    {378, "_BTL_PopupYoukon", "int amount, bool flag", R::None},
    {379, "_BTL_LookPlayer", "float time", R::Boolean},
    {380, "_BTL_LookBoss",
     "int mode, float x, float y, float z, optional float yaw, optional float pitch, "
     "optional float third, optional float view, optional float light, optional float time",
     R::Boolean},
    {383, "BTL_GetCurseRate", "", R::Number, AlwaysZero},
    {384, "BTL_SetCurseRate", "number rate", R::None, NoEffect},
    {385, "BTL_GetMutantRate", "", R::Number, AlwaysZero},
    {386, "BTL_SetMutantRate", "number rate", R::None, NoEffect},
    {387, "BTL_GetMutantLevel", "", R::Number, AlwaysZero},
    {388, "BTL_SetMutantLevel", "number level", R::None, NoEffect},
    {389, "BTL_GetDebugCameraAtX", "", R::Number, AlwaysZero},
    {390, "BTL_GetDebugCameraAtY", "", R::Number, AlwaysZero},
    {391, "BTL_GetDebugCameraAtZ", "", R::Number, AlwaysZero},
    {392, "BTL_SetDebugCameraAt", "number x, number y, number z", R::None, NoEffect},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The place in a row decides when it is registered, not its position in the table: 381 and 382
// stand before 377 here and are sorted behind 380. A row that names a function such as AlwaysZero
// has its work done by that function; the others need a slot filled under the row's name. The
// argument text is parsed by reading a kind and skipping to the next comma, so a remark like (both
// ignored) is harmless as long as it holds no comma. _BTL_AddAnyUnit thus has eight positions and
// _BTL_LookBoss ten, the first four required in both.
BindingFamily BattleSetupFunctions() { return kEntries; }

}  // namespace sorvane::script
