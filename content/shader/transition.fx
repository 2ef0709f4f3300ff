// The rule-image transition of the scenario screen: the device's built-in "transition" program
// (technique "universal", float "Smooth", the rule image on stage 1). docs/formats.md.
program transition
