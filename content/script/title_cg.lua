-- title_cg: the gallery's pictures, one label per item (named after the item's first picture);
-- "normal" stands for an item without a label of its own. A click goes back to the gallery.
local function show(picture, scale_x, scale_y)
  print("title_cg: " .. picture)
  _layer(picture, "CG", 0, 0, 0, 0, 0, scale_x, scale_y)
  page(1)
  _clear("CG")
end

scenario("title_cg", {
  normal = function() end,
  brick = function() show("brick", 40, 22.5) end,
  dawn = function() show("dawn", 40, 22.5) end,
  nighttrain = function() show("nighttrain", -1, -1) end,
})
