-- portrait: the sample's scene of characters. The night train waits at the platform (an event
-- picture), Ilse stands at the left and Oren the conductor at the right, and Ilse's face shows
-- beside her line. Oren then slides to the centre, and every stand leaves under a cross-fade of
-- the screen. On the emptied platform the Live2D character "sample" fades in at the centre: she
-- idles through her "idle" motions (blinking and breathing), follows the cursor with her eyes,
-- tilts her head ("tap") when her head is clicked, and smiles; she leaves at the scene's end.
-- _stand(name, position, seconds, ease): 4 stands at the left, 5 at the right, 3 at the centre; an
-- empty name at position 1 takes every stand off. _face(name) comes after say(): a speaker's name
-- takes the face away.
scenario("portrait", {
  top = function()
    print("portrait: platform")
    _clear("")  -- the scene of layers leaves its wall behind
    _layer("nighttrain", "EVENT", 0, 0, 0, 0, 0, -1, -1)
    _effect(5, 4, 4, 0, 0, 0, 0, "", 0, 0)
    _effect(2, 0.5, 0.5, 0, 0, 0, 0, "", 0, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "EVENT", 0, 0)
    _stand("ilse", 4, 0.5, 0)
    _stand("oren", 5, 0.5, 0)
    say("Ilse", "Oren! You kept the night train waiting for us?")
    _face("ilse")
    page(1)
    say("Oren", "Tickets, please.", "The last train leaves with its last passenger.")
    _SetSystemFlag(18, true)  -- his face sits at the right, mirrored
    _face("oren")
    _SetSystemFlag(18, false)
    _stand("oren", 3, 0.6, -2)
    page(2)
    print("portrait: departure")
    _stand("", 1, 0.5, 0)
    _l2d_stand("sample", 3, 0.5, 0)  -- her row is "s_sample"
    _l2d_motion("idle", "s_sample", 2)  -- 2: the group's motions in order, again and again
    _l2d_eyes(true, "s_sample")
    _l2d_touch("head", "tap", "", "s_sample")
    _l2d_express("smile", "s_sample")
    say("Narrator", "The platform empties, and the doors close behind them.")
    page(3)
    _l2d_stand("", 1, 0.5, 0)
  end,
})
