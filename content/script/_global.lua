-- _global: loaded once each time the script engine starts, before any scenario script.
_include("adv")

-- Runs at every start of the engine (the program's start, a restart, a loaded game).
function reload()
  print("_global: reload")
end

-- Runs once per program run, at the first start of the engine.
function init()
  print("_global: init")
end

-- Runs after the script variables were started afresh (a reset, a loaded game, _InitVar).
function initialized(keep_data)
end

-- Runs when a saved game has entered its script, before the replay to the saved page.
function load_init()
end
