// Area spells: the thunder field, lightning striking every cell of a square or diamond grid round a
// point, each cell with a ground glow and an electric ball (51 to 54, 412, 413, and the element lines'
// thunder strike); the fire pillar 46 (47 adds a fire storm over it); and the smoke screen 4, a smoke
// ball and six hundred puffs that bloom on a disc facing the camera. No class of its own.
#pragma once

#include "platform/d3dx9_math.h"

// A thunder field of `cells` cells a side (2·cells − 1 across, or the diamond inside it) `spacing`
// apart round the point: on each cell two volts of width 0.8·scale (three in a diamond), a
// "circle_11" glow 5·scale² wide whose alpha falls as the field grows (none above 6 cells, which are
// cut to 6 with a line), and an electric ball 5·scale·ball·scale wide (only on the centre cell when
// `centre_ball_only`), all `delay` seconds late. Blue fields keep the volts' own picture and glow blue;
// the others strike with "thunder_04" and glow orange. A count of 0 or below makes nothing.
void SpawnThunderField(const D3DXVECTOR3& position, int cells, float scale, bool blue, bool diamond, float ball,
                       float spacing, bool centre_ball_only, double delay);

// The alpha of a cell's glow for a field of the count, 0 to 6 (larger fields glow fainter per cell).
unsigned thunder_field_glow_alpha(int cells);
