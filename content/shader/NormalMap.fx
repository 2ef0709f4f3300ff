// The field's shaded materials: the device's built-in "normalmap" programs (techniques
// "DefaultMap" to "WaterUnderMap": the fixed pipeline's lighting and fog over normal, parallax,
// reflection, water and under-water maps). docs/formats.md.
program normalmap
