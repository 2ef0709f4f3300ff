-- title_cg: the gallery's pictures, one label per item (named after the item's first picture);
-- "normal" stands for an item without a label of its own. Each picture fills the screen; a click,
-- Enter or the wheel goes back to the gallery, and so do a right click and Escape: the page has no
-- text to hide, so they are its cancel input (the cancel label ends its wait).
-- A tile repeats over the screen (its repeat counts across and down); a picture of a quarter of the
-- screen is scaled up by `grow` about the screen's centre.
local function show(picture, scale_x, scale_y, grow)
  print("title_cg: " .. picture)
  _layer(picture, "CG", 0, 0, 0, 0, 0, scale_x, scale_y)
  if grow then
    _effect(5, grow, grow, 0, 0, 0, 0, "", 0, 0)
    _effect(2, 0.5, 0.5, 0, 0, 0, 0, "", 0, 0)
    _effect(0, 0, 0, 0, 0, 0, 0, "CG", 0, 0)
  end
  _SetCancelLabel("back")
  page(1)
  _SetCancelLabel("")
  _clear("CG")
end

scenario("title_cg", {
  normal = function() end,
  brick = function() show("brick", 40, 22.5) end,
  dawn = function() show("dawn", 40, 22.5) end,
  nighttrain = function() show("nighttrain", -1, -1, 4) end,
})
