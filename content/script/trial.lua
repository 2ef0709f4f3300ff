-- trial: the first script of the game. The game starts at "top"; a restart comes to "restart".
scenario("trial", {
  top = function()
    print("trial: top")
    say("Narrator",
        "The lamps of the old station come on, one by one.",
        "Somewhere below the platforms, a train that never left is waiting.")
    page(1)
    say("Ilse", "You came after all. I kept the last ticket for you.")
    page(2)
    call("", "platform")
    say("Ilse", "「さあ、行きましょう。」")
    page(5)
  end,

  platform = function()
    say("Narrator",
        "The departure board turns its letters over and settles on a name nobody remembers.",
        "行き先の札には、もう無い駅の名前が出ていた。")
    page(3)
    say("Ilse", "Hold on to the ticket. Whatever happens, do not let it go.")
    page(4)
  end,

  restart = function()
    print("trial: restart")
    jump("top")
  end,
})
