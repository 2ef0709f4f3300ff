// The scripts' camera moves over the battle (toward the player, toward the bosses) with their skip
// test, and the floor's opening sequence that _BTL_Run starts once the battle process is on top.
#pragma once

namespace sorvane::battle {

class system_t;

// The moves are instant while Control is held, while the pad's skip button is held and the input
// device mode lets the pad act, or while the scenario skips with "Script" on top.
bool camera_skip_held();

// Turns the camera to the player over the time; true when a player exists.
bool look_at_player(system_t& battle, float seconds);
// Turns the camera to the living bosses (mode non-zero) or the player's cell (mode 0), with the
// camera angles, view angle and light level that are not NaN; false without a target.
bool look_at_bosses(system_t& battle, int mode, float x, float y, float z, float yaw, float pitch, float a, float view,
                    float level, float t);

// Ends the set-up, starts the battle core's stepping and, with a player, shows the floor's name
// for 3.0 s and hands the interface's idle wait the scene binding.
void opening_sequence(system_t& battle);

}  // namespace sorvane::battle
