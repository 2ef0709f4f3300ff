program a
program b
