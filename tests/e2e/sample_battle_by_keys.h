// The sample battle played with the keyboard, as its end-to-end test and the played-battle benchmark
// play it: the trial script and the input file.
#pragma once

namespace e2e {

// The trial script: the sample's player on the 5 x 5 floor 0x24000005 at its start cell, one
// initial enemy of the floor, the win event reserved, and the battle run until the game ends.
constexpr const char* kBattleTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print("trial: no player") return end
    print(("trial: the player stands at %d, %d"):format(BTL_GetPlayerX(), BTL_GetPlayerZ()))
    _BTL_AddInitialEnemy(0, 1)
    print(("trial: enemies %d"):format(BTL_GetEnemyCount()))
    _BTL_ReserveWinEvent()
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    print("trial: result " .. tostring(BTL_GetLatestResult()))
    _BTL_Release()
  end,
})
)";

// After the opening (the player's figure entering the floor): the left arrow once, a step (the
// figure's run outlasts the key; the slime comes up in front of the player and strikes), then Enter
// once every two seconds (the slime strikes back in each turn, so a turn outlasts a second); the
// third blow fells it.
constexpr const char* kKeys =
    "120 key down 0xCB\n124 key up 0xCB\n"
    "210 key down 0x1C\n211 key up 0x1C\n"
    "270 key down 0x1C\n271 key up 0x1C\n"
    "330 key down 0x1C\n331 key up 0x1C\n";

}  // namespace e2e
