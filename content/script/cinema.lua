-- cinema: the sample's opening movie under its music. The movie plays over the cleared screen;
-- a click, a key or a pad button skips it, and the page comes when it is over.
scenario("cinema", {
  top = function()
    _playmusic(1, 0, 100)
    print("cinema: movie " .. tostring(_playmovie("opening")))
    say("Narrator", "The picture fades, and the station is quiet again.")
    page(1)
  end,
})
