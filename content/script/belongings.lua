-- belongings: the sample's game data. The player finds herbs and a sword under a bench; the script
-- counts the visits in a game variable and keeps the finds in the belongings, so that a save holds
-- both.
scenario("belongings", {
  top = function()
    local visits = DAT_GetSigned(100) + 1
    DAT_SetSigned(100, visits)
    DAT_SetString(100, "platform bench")
    -- Three identified herbs, then an identified sword refined once (flags: identified, equipment).
    if _DAT_MakeItem(0x21000401, 3, 0, 0x10) and DAT_CanAddItem() == 0 then DAT_AddItem() end
    if _DAT_MakeItem(0x21000101, 1, 1, 0x11) and DAT_CanAddItem() == 0 then DAT_AddItem() end
    DAT_UnselectItem()
    -- The operation guide fades in over half a second, then goes at once: the search is quick.
    _BTL_SetOperationGuide(true, 0/0, 0.5)
    print(("belongings: guide open %s"):format(tostring(BTL_IsOperationGuide())))
    _BTL_SetOperationGuide(false, 0/0, 0)
    print(("belongings: visit %d, %d items"):format(visits, DAT_GetItemCount()))
    say("Narrator",
        "Under the bench lie three herbs and an old sword.",
        ("You carry %d things now."):format(DAT_GetItemCount()))
    page(6)
  end,
})
