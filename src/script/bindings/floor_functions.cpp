// Script functions of floors and the battle start.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {337, "_BTL_InitFloor", "int floor, int maze, int argument, bool flag", R::Number},
    {338, "_BTL_GetStageID", "int floor", R::Number},
    {339, "_BTL_NextFloor", "bool a, bool b, bool c, bool d", R::Boolean},
    {340, "_BTL_GetFloorName", "int floor", R::StringOrNil},
    {341, "_BTL_GetFloorNameEx", "int floor", R::StringOrNil},
    {342, "BTL_GetDropInfName", "", R::StringOrNil},
    {343, "BTL_FindEntryFloorSerial", "int floor", R::Number},
    {344, "BTL_FindBossFloorSerial", "int floor", R::Number},
    {345, "_BTL_GetTerrain", "int floor", R::Number},
    {346, "_BTL_GetFloorNo", "int floor", R::Number},
    {347, "_BTL_GetFloorLevel", "int floor", R::Number},
    {348, "_BTL_IsAccelHungry", "int floor", R::Boolean},
    {349, "_BTL_Initialize", "bool skipEntry", R::Boolean},
    {350, "BTL_Initialized", "", R::None},
    {351, "BTL_HasRestore", "", R::Boolean},
    {352, "BTL_RestoreData", "", R::Boolean},
    {353, "_BTL_LoadStratum", "optional bool flag", R::Boolean},
    {354, "_BTL_LoadRawStratum", "int floor, string file, bool flag", R::Boolean},
    {355, "BTL_GetRoomSizeX", "", R::Number},
    {356, "BTL_GetRoomSizeZ", "", R::Number},
    {357, "_Btl_GetOppositeDir", "int x, int z, int id", R::Number},
    {358, "BTL_IsStayEnemy", "", R::Boolean},
    {359, "_BTL_SetPlayer", "int x, int z, int dir", R::Boolean},
    {360, "BTL_GetPlayerX", "", R::Number},
    {361, "BTL_GetPlayerZ", "", R::Number},
    {362, "BTL_GetPlayerDir", "", R::Number},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The 26 rows fill places 337 to 362 without a gap and the battle set-up continues at 363, so a
// row added between them shares a place or shifts the later ones. None has own work, so each
// depends on a filled slot. Arguments arrive in the native type of their kind: _BTL_LoadRawStratum
// hands on a 32-bit integer, a text and a bool, and the work must read exactly these.
// _BTL_LoadStratum without its flag looks the same to the work as an explicit false. The three
// rows that give a text push nil when it is null.
BindingFamily FloorFunctions() { return kEntries; }

}  // namespace sorvane::script
