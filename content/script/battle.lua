-- battle: the sample's dungeon battle. It chooses the sample dungeon's random floor, starts the
-- battle (or brings back the saved one), places the party and the floor's stops, traps and items,
-- and runs it; the battle holds the screen until it ends. The battle runs its other labels as
-- events: "kill" when an enemy falls, "seize" when one is captured. Just before the label starts,
-- "BtlParam" holds the fallen kind's btUnit id and "BtlResult" the outcome (kill: 1 for a changed,
-- mutant enemy; seize: 1 for a capture that took).
scenario("battle", {
  top = function()
    if BTL_HasRestore() then
      if not BTL_RestoreData() then
        print("battle: the saved battle did not come back")
        return
      end
    else
      -- A story that has not yet named its hero enters the sample's player.
      if not BTL_IsExistPlayer(0x01000001) then BTL_EnterPlayer(0x01000001) end
      if _BTL_InitFloor(0x24000004, 0, 0, false) == 0 then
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
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then
      print("battle: the opening failed")
      _BTL_Release()
      return
    end
    print("battle: floor " .. tostring(BTL_GetPlayerX()) .. ", " .. tostring(BTL_GetPlayerZ()))
    coroutine.yield(nil)  -- the battle has the screen until it ends
    print("battle: result " .. tostring(BTL_GetLatestResult()))
    _BTL_Release()
  end,

  kill = function()
    print(("battle: kill %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,

  seize = function()
    print(("battle: seize %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,
})
