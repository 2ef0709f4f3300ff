// Standing characters at the stage positions: `_stand` with pictures from "stand\" and
// `_l2d_stand` with Live2D models. A character shows at a position, slides and scales to another
// one, fades in, out or under a capture of the screen when it replaces another character, and an
// empty name at position 1 takes every stand of the kind off under a cross-fade. A stand's row is
// named "s_" and the character's name; the character is found again by a key the row name begins
// with after that prefix.
#pragma once

#include <cstdint>
#include <string>

// The seconds a stand command takes: the argument (0.3 when negative) with effects on, 0 while
// effects are off, skipping or replaying.
double StandSeconds(double time);

void CmdStand(const char* name, std::int32_t position, double time, std::int32_t ease);
void CmdL2dStand(const char* name, std::int32_t position, double time, std::int32_t ease);

// The placing itself, `key` finding the character's row ("s_" + key begins its name).
void StandPicture(const std::string& name, int position, double seconds, int ease, const std::string& key);
void L2DStandPicture(const std::string& name, int position, double seconds, int ease, const std::string& key);

// The row name of a character's stand.
std::string StandRowName(const std::string& name);
