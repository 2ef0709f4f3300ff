// The script commands of pictures and layers besides those of the layer list itself: patches
// painted into a picture (`_patch`), sprite layers (`_sprite`, named "sp%04d" when no name is
// given), renaming, captures, clearing, priorities, Live2D layers with their motions and
// expressions, and the existence test `_is_exist`.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kPatchMarkerFile = "LimitDifferenceCGCheck.dat";

void CmdPatch(const char* picture, const char* layer, std::int32_t x, std::int32_t y);
void CmdSprite(const char* file, const char* layer, double x, double y, const char* pattern, bool loop);
void CmdRename(const char* layer, const char* name);
void CmdCapture(const char* layer, const char* source, std::int32_t priority, double interval, double scale);
void CmdClear(const char* layer);
// `_setbgcolor`: the scenario screen's background becomes opaque red, green, blue, each taken
// modulo 256.
void CmdSetBgColor(std::int32_t red, std::int32_t green, std::int32_t blue);
void CmdPriority(const char* layer, std::int32_t priority);
void CmdL2dLayer(const char* model, const char* layer, std::int32_t priority);
void CmdL2dMotion(const char* motion, const char* layer, std::int32_t priority);
std::string CmdL2dMotionMemo(const char* motion, const char* layer);
void CmdL2dExpress(const char* expression, const char* layer);
bool CmdIsExist(const char* name, std::int32_t kind);

// The running number of unnamed sprite layers (counts from 0 at the program's start).
int& SpriteLayerCounter();
