-- title: the sample's title screen and its gallery. "top" shows the title and waits until a button
-- ends it; "Result" then holds the button's number (1 new game, 4 quit). The other buttons call
-- their labels here and come back to the title. The gallery shows a cell for every picture the
-- story has shown (the flag file keeps them between runs) and a locked cell for the others.
local FLAG_FILE = 200  -- the gallery's flag file among the save files

-- Hands the screen to the process or the script just started, until it comes back here.
local function handed_over()
  coroutine.yield(nil)
end

-- Replaces the title's buttons by those of a layout.
local function buttons(layout, animation)
  BeginAddTitleItem()
  _AddTitleItem(layout, -1, animation)
  EndAddTitleItem()
end

scenario("title", {
  top = function()
    print("title: top")
    InitTitle()
    LoadTitleScranbleData("title_key")
    LoadTitleNameData("title_name")
    LoadTitleBalloonData("title_balloon")
    LoadTitlePageData("title_page")
    LoadTitleFlagData(FLAG_FILE)
    SetTitleMode(0)
    buttons("title_main", "title_anim")
    -- Fireflies over the title, already in the air; they go when the title does.
    _SceneSetInfo(1, 1, 1, 1, nil)
    _SceneExec(true)
    _ExecTitle()
    handed_over()
    _SceneRelease()
    print(("title: chosen %d"):format(GetVar("Result")))
  end,

  -- Every label ends with ActiveMouse: the title switched itself off while the label ran.
  newgame = function()
    ExitTitle()
    ActiveMouse()
  end,

  load = function()
    _LoadMenu()
    ActiveMouse()
  end,

  quit = function()
    ExitTitle()
    ActiveMouse()
  end,

  gallery = function()
    print("title: gallery")
    buttons("title_gallery", "")
    ActiveMouse()
  end,

  back = function()
    buttons("title_main", "")
    ActiveMouse()
  end,

  -- A seen picture of the gallery: "Result" is its item number.
  picture = function()
    _CallVisual(GetVar("Result"), "", "", "")
    handed_over()
    ActiveMouse()
  end,
})
