-- scenery: the sample's scene of layers. The station wall at night fills the screen (a tile the
-- picture layer repeats), Ilse slides in from the right, and after her line the dawn wipes the
-- night away through the rule image "wipe" with the transition effect.
-- _layer(picture, layer, A, R, G, B, priority, scale x, scale y)
-- _effect(type, f, g, A, R, G, B, text or layer, seconds, ease): type 0 hands the actions
-- collected so far to the layer; 2 moves to a point of the screen (fractions of 1280 x 720), 4 sets
-- the alpha (0 to 1), 5 scales; a positive time makes later actions wait, a negative one does not.
scenario("scenery", {
  top = function()
    print("scenery: night")
    _layer("brick", "BG", 0, 0, 0, 0, 0, 40, 22.5)
    _layer("ilse", "ILSE", 0, 0, 0, 0, 10, -1, -1)
    _effect(5, 3, 3, 0, 0, 0, 0, "", 0, 0)
    _effect(2, 1.1, 0.55, 0, 0, 0, 0, "", 0, 0)
    _effect(2, 0.72, 0.55, 0, 0, 0, 0, "", 1.0, -2)
    _effect(0, 0, 0, 0, 0, 0, 0, "ILSE", 0, 0)
    -- Snow falls on the night; the dawn's page ends it.
    _SceneSetInfo(0, 1, 1, 1, nil)
    _SceneExec(true)
    say("Ilse", "The last train is gone.", "Stay with me until the lamps go out.")
    page(1)
    print("scenery: dawn")
    _SceneRelease()
    _layer("dawn", "DAWN", 0, 0, 0, 0, 5, 40, 22.5)
    _trans("DAWN", "wipe", 0.2)
    _effect(4, 0, 0, 0, 0, 0, 0, "", 0, 0)
    _effect(4, 1, 0, 0, 0, 0, 0, "", 2.0, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "DAWN", 0, 0)
    page(2, 2.5)  -- no text: the wipe plays on the open screen
    say("Narrator", "Morning finds the platform,", "and the ticket still in her hand.")
    page(3)
  end,
})
