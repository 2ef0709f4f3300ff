// The script commands that put layers on the scenario screen and give them actions and transitions:
// `_layer` (a picture or colour plate), `_trans` (a rule image with or without the transition
// effect) and `_effect` (collects timed actions, then hands them to a layer).
#pragma once

#include <cstdint>
#include <string>

// The layer the last command touched; commands given an empty layer name use it.
std::string& LastLayerName();

void CmdLayer(const char* picture, const char* layer, std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b,
              std::int32_t priority, double x, double y);
void CmdTrans(const char* layer, const char* rule, float softness);
void CmdEffect(std::int32_t type, double f, double g, std::int32_t a, std::int32_t r, std::int32_t gr, std::int32_t b,
               const char* text, double time, std::int32_t ease);

void FillLayerCommandOperations();
