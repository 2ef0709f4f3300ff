-- shop: the peddler at the station. The camp's shop (kind 2) offers the goods of btShop row 1, herbs,
-- stones and a short sword (an id below 0x1000000 names btShop rows, a larger one an item itself);
-- the script waits while it is open, then reads "Result": 2 when the player bought, plus 1 when the
-- player sold, 0 when the player only looked.
local peddlers_goods = 1  -- the btShop row

scenario("shop", {
  top = function()
    -- The money is game variable 3: a purse for the first visit.
    if DAT_GetSigned(3) < 200 then DAT_SetSigned(3, 200) end
    say("Peddler", "Herbs, stones, an old blade. Have a look.")
    page(30)
    _DAT_Camp(2, {peddlers_goods})
    coroutine.yield(nil)  -- the shop has the screen until the player leaves it
    local result = GetVar("Result")
    print(("shop: result %d, money %d"):format(result, DAT_GetSigned(3)))
    if result >= 2 then
      say("Peddler", "A fine choice. Mind how you use it.")
    elseif result == 1 then
      say("Peddler", "I will find a buyer for that.")
    else
      say("Peddler", "Come back when you need something.")
    end
    page(31)
  end,
})
