// Script functions of floors and the battle start.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {337, "_BTL_InitFloor", "int floor, int maze, int argument, bool flag", R::Number, kBuilt},
    {338, "_BTL_GetStageID", "int floor", R::Number, kBuilt},
    {339, "_BTL_NextFloor", "bool a, bool b, bool c, bool d", R::Boolean, kBuilt},
    {340, "_BTL_GetFloorName", "int floor", R::StringOrNil, kBuilt},
    {341, "_BTL_GetFloorNameEx", "int floor", R::StringOrNil, kBuilt},
    {342, "BTL_GetDropInfName", "", R::StringOrNil, kBuilt},
    {343, "BTL_FindEntryFloorSerial", "int floor", R::Number, kBuilt},
    {344, "BTL_FindBossFloorSerial", "int floor", R::Number, kBuilt},
    {345, "_BTL_GetTerrain", "int floor", R::Number, kBuilt},
    {346, "_BTL_GetFloorNo", "int floor", R::Number, kBuilt},
    {347, "_BTL_GetFloorLevel", "int floor", R::Number, kBuilt},
    {348, "_BTL_IsAccelHungry", "int floor", R::Boolean, kBuilt},
    {349, "_BTL_Initialize", "bool skipEntry", R::Boolean, kBuilt},
    {350, "BTL_Initialized", "", R::None, kBuilt},
    {351, "BTL_HasRestore", "", R::Boolean, kBuilt},
    {352, "BTL_RestoreData", "", R::Boolean, kBuilt},
    {353, "_BTL_LoadStratum", "bool flag", R::Boolean, kBuilt},
    {354, "_BTL_LoadRawStratum", "int floor, string file, bool flag", R::Boolean, kBuilt},
    {355, "BTL_GetRoomSizeX", "", R::Number, kBuilt},
    {356, "BTL_GetRoomSizeZ", "", R::Number, kBuilt},
    {357, "_Btl_GetOppositeDir", "int x, int z, int id", R::Number, kBuilt},
    {358, "BTL_IsStayEnemy", "", R::Boolean, kBuilt},
    {359, "_BTL_SetPlayer", "int x, int z, int dir", R::Boolean, kBuilt},
    {360, "BTL_GetPlayerX", "", R::Number, kBuilt},
    {361, "BTL_GetPlayerZ", "", R::Number, kBuilt},
    {362, "BTL_GetPlayerDir", "", R::Number, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily FloorFunctions() { return kEntries; }

}  // namespace sorvane::script
