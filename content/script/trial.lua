-- trial: the first script of the game. CP932 lines are written in long brackets [=[...]=], where no
-- byte is read as an escape (see docs/formats.md).
-- The game starts at "top", which shows the title; its "new game" button goes on to "story", which
-- offers the battle of "tunnel" (and the peddler's shop and the barn before it) and goes on to the
-- staff roll of "ending" and back to the title. The way back to the title after the ending or a
-- lost battle is a restart, as the system menu's: the game is reset (a new game starts afresh) and
-- comes to "restart".
-- The platform with the night train, behind the story's pages from the scene of characters on. A
-- scene that takes the screen (the 3D scene, a battle, the staff roll) leaves the scenario's screen
-- empty behind it, and a load starts at a save point with an empty screen: each label the story
-- comes back to after one sets the picture again. The camp's screens keep it (they show over it).
local function platform_picture()
  _layer("nighttrain", "EVENT", 0, 0, 0, 0, 0, -1, -1)
  _effect(5, 4, 4, 0, 0, 0, 0, "", 0, 0)  -- grown to fill the screen, as the scene of characters shows it
  _effect(2, 0.5, 0.5, 0, 0, 0, 0, "", 0, 0)
  _effect(0, 0, 0, 0, 0, 0, 0, "EVENT", 0, 0)
end

scenario("trial", {
  top = function()
    print("trial: top")
    call("title", "top")
    if GetVar("Result") == 4 then
      _QuitGame(true)
      return
    end
    _clear("")  -- the title's last picture goes with it
    jump("story")
  end,

  -- The story of the sample; a game loaded in it goes on from here to the ending too.
  story = function()
    print("trial: story")
    -- The screen image (Print Screen) is allowed in the story, its scenes, the 3D courtyard, the
    -- shop, the barn and the battle. A game reset and a load turn system flag 13 off again, so each
    -- label a game starts or is loaded at allows it anew.
    _SetSystemFlag(13, true)
    -- The save point: a load replays from here to the saved page. It has no title: a save point with
    -- a title is one a load starts at (no replay), and its title names the saves made after it.
    _save("story", "", false)
    -- Voices: "_" plays whatever the settings; "La" is the generic voice of women.
    _playvoice("_narr0001", false)
    say("Narrator",
        "The lamps of the old station come on, one by one.",
        "Below the platforms, a forgotten train is waiting.")
    page(1)
    _playvoice("La0001", false)
    say("Ilse", "You came after all. I kept the [FF4040]last ticket[] for you.")
    page(2)
    call("", "platform")
    say("Ilse", [=[「{切符/きっぷ}をなくさないで。私たちの行き先は、そこにしか書いていないから。」]=],
        [=[「さあ、行きましょう。」]=])
    page(5)
    call("", "crossroads")
    call("scenery", "top")  -- the scene of layers
    call("portrait", "top")  -- the scene of characters
    call("belongings", "top")
    call("cinema", "top")  -- the movie
    call("walk", "top")  -- the 3D scene
    jump("tunnel")
  end,

  -- The battle the story offers, with a save point of its own: a game saved in the battle replays
  -- from here to the page before the battle, and going on from there brings the saved battle back.
  -- Won, the story goes on to the ending; lost, the game restarts to the title. The peddler on the
  -- stairs may be seen first: his shop and the full camp, then the question again; so may the barn.
  -- Each of them is left for a label that opens with a save point of its own, so that a load made
  -- after the shop, the camp, the barn or the battle never replays it: the game data of the save is
  -- what they left, and the replay starts after them.
  tunnel = function()
    _SetSystemFlag(13, true)  -- the screen image, as in "story"
    _save("tunnel", "", false)
    platform_picture()
    say("Ilse", "Something stirs in the tunnel below the platforms.", "Do we go down and face it?")
    choose(2, false, 0, "Walk on", "Go down into the tunnel", "See the peddler on the stairs first",
           "Look in on the valets in the barn")
    -- The barn by the tracks: the party and the valets' youkon, then the question again.
    if GetVar("Result") == 3 then
      print("trial: barn")
      call("barn", "top")
      jump("barn_left")
      return
    end
    if GetVar("Result") == 2 then
      print("trial: peddler")
      call("shop", "top")
      jump("peddler_left")
      return
    end
    if GetVar("Result") == 1 then
      -- A load made in the battle comes back to this page, and the next click goes into the battle.
      say("Narrator", "You climb down into the dark below the platforms.")
      page(10)
      print("trial: battle")
      call("battle", "top")
      if BTL_GetLatestResult() ~= 1 then
        print("trial: the battle is lost")
        _clear("")
        restart_game()
        return
      end
      print("trial: the battle is won")
      jump("won")
      return
    end
    say("Narrator", "You leave the tunnel to its sleep.")
    page(12)
    jump("ending")
  end,

  -- After the battle, won: the story's page of it, then the ending.
  won = function()
    _SetSystemFlag(13, true)  -- the screen image, as in "story"
    _save("won", "", false)
    platform_picture()
    say("Narrator", "The tunnel falls quiet.", "Somewhere ahead, a train whistle answers.")
    page(11)
    jump("ending")
  end,

  -- After the peddler's shop: his word on what was traded, the full camp to wear what was bought
  -- (the tunnel's save point follows it), and the question again.
  peddler_left = function()
    _SetSystemFlag(13, true)  -- the screen image, as in "story"
    _save("peddler_left", "", false)
    platform_picture()
    call("shop", "farewell")
    call("shop", "camp")
    jump("tunnel")
  end,

  -- After the barn: the stablehand's last word, and the question again.
  barn_left = function()
    _SetSystemFlag(13, true)  -- the screen image, as in "story"
    _save("barn_left", "", false)
    platform_picture()
    call("barn", "farewell")
    jump("tunnel")
  end,

  -- A choice that branches the story and rejoins it.
  crossroads = function()
    -- The question stays in the window while the options are open: the choice ends its page.
    say("Ilse", "The doors are open.", "Do we board, or wait for the next one?")
    choose(1, false, 0, "Board the train", "Wait on the platform")
    local result = GetVar("Result")
    if result == 0 then
      print("branch: board")
      say("Narrator", "You step aboard.", "The carriage smells of rain and old paper.")
      page(7)
    else
      print("branch: wait")
      say("Narrator", "You stay. The train slides away without a sound.")
      page(8)
    end
    print("branch: rejoined")
    say("Ilse", "Either way, the ticket is still warm in your hand.")
    page(9)
  end,

  platform = function()
    -- The departure board speaks in a larger, bolder, amber letter.
    _font(1.2, 700, false, false, false, "", 255, 200, 96)
    say("Narrator",
        "The board shows a station nobody remembers.",
        [=[行き先の表示には、もう無い駅の名前が出ていた。]=])
    page(3)
    _font(1.0, -1, false, false, false, "", 255, 255, 255)
    _playvoice("La0002", false)
    say("Ilse", "Keep the ticket. Whatever happens, do not let it go.")
    page(4, 3)  -- goes on by itself after 3 seconds
  end,

  -- The ending: the staff roll over its music, then a restart to the title.
  ending = function()
    print("trial: ending")
    _clear("")
    _playmusic(1, 0, 100)
    _BeginStaffroll("staff", true)
    coroutine.yield(nil)  -- the staff roll has the screen until it has faded out
    _stopmusic()
    _clear("")
    print("trial: staff roll over")
    restart_game()
  end,

  restart = function()
    print("trial: restart")
    jump("top")
  end,
})
