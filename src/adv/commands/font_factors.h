// The outline factor the program knows for a font face (CP932 name); 0 for faces it does not list.
#pragma once

float FontFactorOfFace(const char* face);
