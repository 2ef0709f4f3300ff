-- battle: the sample's dungeon battle in the tunnel below the station. The player and the valet
-- (a Kobold) go down to a small generated floor with two enemies; the battle (or the saved one,
-- brought back) holds the screen until it ends. The battle runs its other labels as events:
-- "win_event" once the last enemy has fallen (the script reserves it, for a new battle and for one
-- brought back alike: the saved battle does not keep the reservation), "kill" when an enemy falls,
-- "seize" when one is captured. Just before "kill" or "seize" starts, "BtlParam" holds the fallen
-- kind's btUnit id and "BtlResult" the outcome (kill: 1 for a changed, mutant enemy; seize: 1 for a
-- capture that took). After the battle BTL_GetLatestResult tells the story how it went: 1 won,
-- 3 the player fell.
local hero = 0x01000001
local valet = 0x01000010
local tunnel_floor = 0x24000007

scenario("battle", {
  top = function()
    if BTL_HasRestore() then
      if not BTL_RestoreData() then
        print("battle: the saved battle did not come back")
        return
      end
      print("battle: the saved battle is back")
      -- The saved battle stands in for the set-up, which ends as a new one does: the field takes back
      -- the markers seen before the save, and the save point is the restored battle.
      BTL_Initialized()
    else
      -- A story that has not yet named its hero enters the sample's player.
      if not BTL_IsExistPlayer(hero) then BTL_EnterPlayer(hero) end
      -- The valet goes down with the player: gained, in the party and active.
      if BTL_AddValet(valet) ~= 0 and BTL_PartyInValet(valet) then BTL_SetValetActive(valet, true) end
      if _BTL_InitFloor(tunnel_floor, 0, 0, false) == 0 then
        print("battle: no floor")
        return
      end
      _BTL_Initialize(false)
      if not _BTL_LoadStratum(false) then
        print("battle: the floor was not built")
        _BTL_Release()
        return
      end
      _BTL_SetPlayer(0x80000000, 0x80000000, 4)
      BTL_AddInitialStop()
      BTL_AddInitialTrap_(false)
      BTL_AddInitialItem()
      _BTL_AddInitialEnemy(0, 0x80000000)
      BTL_Initialized()
    end
    _BTL_ReserveWinEvent()  -- "win_event" comes once no enemy is left
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then
      print("battle: the opening failed")
      _BTL_Release()
      return
    end
    print(("battle: the player at %d, %d; %d enemies"):format(BTL_GetPlayerX(), BTL_GetPlayerZ(), BTL_GetEnemyCount()))
    coroutine.yield(nil)  -- the battle has the screen until it ends
    print("battle: result " .. tostring(BTL_GetLatestResult()))
    _BTL_Release()
  end,

  -- Every enemy has fallen: the win ends the battle.
  win_event = function()
    print("battle: win_event")
    BTL_SetLatestResult(1)
  end,

  kill = function()
    print(("battle: kill %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,

  seize = function()
    print(("battle: seize %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,
})
