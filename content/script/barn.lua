-- barn: the stable by the tracks where the valets rest. The stablehand keeps them: the kobold that
-- follows Ari and the jelly found here, both in the party, the kobold active and holding youkon of
-- two kinds and youriki for one rank on the first visit, with ten points of youkon in the pool and a
-- purse made up to 400 (the stablehand says what he gives). The barn (camp kind 7) opens on its
-- commands: the training, the youkon list, the youriki ranks and the party; the script waits while
-- it is open, then says how the valets stand: the party's size, who is active, the youkon pool,
-- what the kobold still holds, its youriki rank and the money left.
local kobold = 0x01000010
local jelly = 0x01000011
local hero = 0x01000001   -- the sample's player

scenario("barn", {
  top = function()
    local gift = 0  -- the money the stablehand hands over on the first visit
    -- The sample's player, entered and active (as the peddler's script does), so that the barn's
    -- panels show whose valets these are.
    if not BTL_IsExistPlayer(hero) then BTL_EnterPlayer(hero) end
    _BTL_SetActivePlayer(hero)
    if not BTL_IsValetExist(kobold) then
      BTL_AddValet(kobold)
      BTL_PartyInValet(kobold)
      BTL_SetValetActive(kobold, true)
    end
    if not BTL_IsValetExist(jelly) then
      BTL_AddValet(jelly)
      BTL_PartyInValet(jelly)
      -- The first visit: the kobold carries youkon of attack and defence.
      BTL_SetValetYoukon(kobold, 1, 2)
      BTL_SetValetYoukon(kobold, 2, 1)
      -- And youriki enough for its first rank, which the purse pays for.
      BTL_SetValetYouriki(kobold, 10)
      -- The pool holds youkon to give out: ten points, two steps of five.
      BTL_AddYoukon(10)
      -- And a purse for the first visit, enough for the first rank and the distribution: the
      -- stablehand makes up what the player brings to 400 and says so. Later visits find what was
      -- left of it.
      if DAT_GetSigned(3) < 400 then
        gift = 400 - DAT_GetSigned(3)
        DAT_SetSigned(3, 400)
        print(("barn: the stablehand gives %d"):format(gift))
      end
    end
    if gift > 0 then
      say("Stablehand", ("Rested and fed. Here are %d coins to train them."):format(gift))
    else
      say("Stablehand", "Your valets are rested. Walk with whom you like.")
    end
    page(40)
    _DAT_Camp(7, {})
    coroutine.yield(nil)  -- the barn has the screen until the player leaves it
    print(("barn: party %d, kobold active %s, jelly active %s, youkon %d, kobold youkon %d %d %d, "
           .. "rank %d, money %d"):format(
      BTL_GetPartyCount(), tostring(BTL_IsValetActive(kobold)), tostring(BTL_IsValetActive(jelly)),
      BTL_GetYoukon(), _BTL_GetValetYoukon(kobold, 1), _BTL_GetValetYoukon(kobold, 2),
      _BTL_GetValetYoukon(kobold, 3), BTL_GetValetYourikiRank(kobold), DAT_GetSigned(3)))
  end,

  -- The stablehand's last word; the story says it after a save point of its own, so that a load
  -- after the barn never replays the barn.
  farewell = function()
    say("Stablehand", "Mind them in the dark.")
    page(41)
  end,
})
