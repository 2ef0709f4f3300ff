// The field's shadow map: the device's built-in "shadowmap" programs (technique
// "RenderShadowScene": pass 0 the casters' light-space depth, pass 1 the receivers darkened where
// the map holds something nearer the light). docs/formats.md.
program shadowmap
