-- adv: writing scenario scripts as plain Lua functions.
--
-- A script file calls scenario(name, labels), where labels maps each label to a function. The
-- engine enters a script at a label; the function of that label then runs as a coroutine, one
-- step per call of the script's loop function:
--   page(n [, wait])      ends page n of this script and waits until the player moves on
--   call(script, label)   runs another script (or "" for this one) and comes back here
--   exec(script, label)   goes on in another script for good
--   jump(label)           goes on at another label of this script for good
-- Returning from the function returns to the script that called this one.

adv = adv or {}

-- The script frames entered through this helper, the top last: {id, label, co}.
adv.frames = adv.frames or {}
-- What the running label gave the engine last: "c", "e", "j", "r" or nil (a page).
adv.pending = nil

local function is_lead_byte(b)
  return (b >= 0x81 and b <= 0x9F) or (b >= 0xE0 and b <= 0xFC)
end

local function is_name_byte(b)
  return (b >= 0x30 and b <= 0x39) or (b >= 0x41 and b <= 0x5A) or (b >= 0x61 and b <= 0x7A) or b == 0x5F
end

-- The identifier the engine forms from a script name: a double-byte character becomes "__", any
-- other byte that is not a letter, digit or underscore becomes "_".
function adv.identifier(name)
  local out, i = {}, 1
  while i <= #name do
    local b = name:byte(i)
    if is_lead_byte(b) then
      out[#out + 1] = "__"
      i = i + 2
    else
      out[#out + 1] = is_name_byte(b) and string.char(b) or "_"
      i = i + 1
    end
  end
  return table.concat(out)
end

local function new_frame(id, labels, label)
  local body = labels[label]
  return { id = id, label = label, co = body and coroutine.create(body) }
end

-- A return comes back to the nearest frame of that script and label; frames above it are gone.
local function find_caller(id, label)
  for i = #adv.frames, 1, -1 do
    local f = adv.frames[i]
    if f.id == id and f.label == label then
      for j = #adv.frames, i + 1, -1 do adv.frames[j] = nil end
      return f
    end
  end
  return nil
end

function scenario(name, labels)
  local id = adv.identifier(name)

  _G["_" .. id .. "_exist_"] = function(label)
    return labels[label] ~= nil
  end

  _G["_" .. id .. "_jump_"] = function(label)
    local returning = adv.pending == "r"
    adv.pending = nil
    if returning and find_caller(id, label) then return end
    print(("scenario: %s at %s"):format(name, label))
    adv.frames[#adv.frames + 1] = new_frame(id, labels, label)
  end

  _G["_" .. id .. "_loop_"] = function(label)
    -- After a return that another process took over, the engine comes back without a jump.
    if adv.pending == "r" then find_caller(id, label) end
    adv.pending = nil
    local f = adv.frames[#adv.frames]
    if not f or f.id ~= id or f.label ~= label then
      f = new_frame(id, labels, label)
      adv.frames[#adv.frames + 1] = f
    end
    if not f.co then
      error(("scenario %s has no label %s"):format(name, tostring(label)), 0)
    end
    local ok, code, script, to = coroutine_resume(f.co)
    if not ok then error(code, 0) end
    if coroutine.status(f.co) == "dead" then code, script, to = "r", nil, nil end
    if code == "e" or code == "j" or code == "r" then adv.frames[#adv.frames] = nil end
    adv.pending = code
    return code, script, to
  end
end

function page(number, wait)
  print(("page %d"):format(number))
  if _page then _page(number, wait or 0, true) end
  coroutine.yield(nil)
end

-- Opens a select menu with the options and waits until the player chose; "Result" and "Code"
-- then hold the choice. Lines said just before it (no page() between) are its question: they stay
-- in the message window while the options are open.
function choose(number, cancel, cursor, ...)
  print(("choose %d"):format(number))
  local options = { ... }
  for i = #options + 1, 16 do options[i] = "" end
  _select(number, cancel, cursor, unpack(options))
  coroutine.yield(nil)
end

function call(script, label)
  coroutine.yield("c", script or "", label or "")
end

function exec(script, label)
  coroutine.yield("e", script or "", label or "")
end

function jump(label)
  coroutine.yield("j", "", label)
end

-- Back to the title afresh: once this update ends the game is reset (its data, the variables, the
-- pages and pictures; not the settings, the saves or the pages read) and the script "trial" runs
-- from its label "restart". A plain jump to the title would carry the last game over.
function restart_game()
  _FromStartScript()
  coroutine.yield(nil)
end

-- The speaker's name, then each line of the page's text.
function say(speaker, ...)
  if _name then _name(speaker) end
  for _, line in ipairs({ ... }) do _text(line) end
end
