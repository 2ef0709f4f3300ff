// Script functions of floors and the battle start.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_BTL_InitFloor", "int floor, int maze, int argument, bool flag", R::Number},
    {"_BTL_GetStageID", "int floor", R::Number},
    {"_BTL_NextFloor", "bool a, bool b, bool c, bool d", R::Boolean},
    {"_BTL_GetFloorName", "int floor", R::StringOrNil},
    {"_BTL_GetFloorNameEx", "int floor", R::StringOrNil},
    {"BTL_GetDropInfName", "", R::StringOrNil},
    {"BTL_FindEntryFloorSerial", "int floor", R::Number},
    {"BTL_FindBossFloorSerial", "int floor", R::Number},
    {"_BTL_GetTerrain", "int floor", R::Number},
    {"_BTL_GetFloorNo", "int floor", R::Number},
    {"_BTL_GetFloorLevel", "int floor", R::Number},
    {"_BTL_IsAccelHungry", "int floor", R::Boolean},
    {"_BTL_Initialize", "bool skipEntry", R::Boolean},
    {"BTL_Initialized", "", R::None},
    {"BTL_HasRestore", "", R::Boolean},
    {"BTL_RestoreData", "", R::Boolean},
    {"_BTL_LoadStratum", "bool flag", R::Boolean},
    {"_BTL_LoadRawStratum", "int floor, string file, bool flag", R::Boolean},
    {"BTL_GetRoomSizeX", "", R::Number},
    {"BTL_GetRoomSizeZ", "", R::Number},
    {"_Btl_GetOppositeDir", "int x, int z, int id", R::Number},
    {"BTL_IsStayEnemy", "", R::Boolean},
    {"_BTL_SetPlayer", "int x, int z, int dir", R::Boolean},
    {"BTL_GetPlayerX", "", R::Number},
    {"BTL_GetPlayerZ", "", R::Number},
    {"BTL_GetPlayerDir", "", R::Number},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily FloorFunctions() { return kEntries; }

}  // namespace sorvane::script
