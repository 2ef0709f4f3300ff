-- walk: the sample's 3D scene. The walker stands in the courtyard field01; arrow keys, the pad or
-- the mouse walk it, the camera follows, and a right click comes back here with "Result" 1.
scenario("walk", {
  top = function()
    if not EFFTEST_Create("field01", "walker") then
      print("walk: the field did not load")
      return
    end
    EFFTEST_Begin()
    coroutine.yield(nil)  -- the scene has the screen until the right click
    print("walk: result " .. tostring(GetVar("Result")))
    EFFTEST_Release()
  end,
})
