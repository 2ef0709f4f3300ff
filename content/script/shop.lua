-- shop: the peddler at the station. The camp's shop (kind 2) offers the goods of btShop row 1, herbs,
-- stones, a short sword and a whetstone (an id below 0x1000000 names btShop rows, a larger one an
-- item itself); the script waits while it is open, then reads "Result": 1 when the peddler sold
-- (the player bought), plus 2 when he bought (the player sold), 0 when the player only looked.
-- After the shop the story opens the full camp (kind 1): the player looks over the belongings,
-- wears what was bought and may hone a sword with the whetstone; the script waits until the camp
-- is left and names what the player wears.
-- The camp's Save and Load close it and hand the choice back in "Result" (1 save, 2 load): the
-- script opens the save or load screen, and the camp again once that screen is closed.
local peddlers_goods = 1  -- the btShop row
local hero = 0x01000001   -- the sample's player

scenario("shop", {
  top = function()
    -- The money is game variable 3: a purse for the first visit, enough for the blade; later
    -- visits find what was left of it.
    if GetVar("PeddlerPurse") == 0 then
      SetVar("PeddlerPurse", 1)
      if DAT_GetSigned(3) < 400 then DAT_SetSigned(3, 400) end
    end
    -- The sample's player, entered and active, so that the camp's panels show whom the goods suit
    -- and the belongings can be worn by someone.
    if not BTL_IsExistPlayer(hero) then BTL_EnterPlayer(hero) end
    _BTL_SetActivePlayer(hero)
    say("Peddler", "Herbs, stones, an old blade, a whetstone. Have a look.")
    page(30)
    _DAT_Camp(2, {peddlers_goods})
    coroutine.yield(nil)  -- the shop has the screen until the player leaves it
    print(("shop: result %d, money %d"):format(GetVar("Result"), DAT_GetSigned(3)))
  end,

  -- The peddler's word on what was traded ("Result" as the shop left it). The story says it after a
  -- save point of its own, so that a load after the shop never replays the shop.
  farewell = function()
    local result = GetVar("Result")
    print(("shop: farewell after result %d, money %d"):format(result, DAT_GetSigned(3)))
    if result % 2 == 1 then
      say("Peddler", "A fine choice. Mind how you use it.")
    elseif result >= 2 then
      say("Peddler", "I will find a buyer for that.")
    else
      say("Peddler", "Come back when you need something.")
    end
    page(31)
  end,

  -- The full camp after the shop: its belongings, party, settings, and the save and load screens.
  camp = function()
    local exit
    repeat
      _DAT_Camp(1)
      coroutine.yield(nil)  -- the camp has the screen until the player leaves it
      exit = GetVar("Result")
      if exit == 1 then
        print("shop: camp save")
        _SaveMenu(false)
        coroutine.yield(nil)  -- the save screen has the screen until it is closed
      elseif exit == 2 then
        print("shop: camp load")
        _LoadMenu()
        coroutine.yield(nil)  -- a game loaded goes on where it was saved; closed, the camp comes back
      end
    until exit ~= 1 and exit ~= 2
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      if DAT_GetSelectItemOwner() ~= 0 then
        print(("shop: item %x level %d worn by %x"):format(DAT_GetSelectItemID(), DAT_GetSelectItemLevel(),
                                                          DAT_GetSelectItemOwner()))
      end
    end
    DAT_UnselectItem()
    print("shop: camp left")
  end,
})
