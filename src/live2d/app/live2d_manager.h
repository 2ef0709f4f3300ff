// Live2DManager: the program's side of the Live2D runtime. It starts and ends the runtime with the
// program's allocator and platform manager, drives the Live2D clock from the frame time (times a
// speed the scenario sets), updates every live model once a frame, sets the projection the models
// draw under, and keeps the two render targets every model shares: "Live2D Mask" for the clipping
// masks and "Live2D Offscreen", into which a model is drawn before it is put on the screen with its
// alpha. The targets are made on the first draw and live across device resets.
#pragma once

#include <vector>

#include "platform/d3d9/device.h"

class CLive2DModel;
class D3DTexture;

namespace live2d::framework {
class L2DViewMatrix;
}

class Live2DManager {
 public:
  // Starts the runtime and installs the platform manager, then live2d_init.
  Live2DManager();
  // live2d_shutdown when it was not called.
  ~Live2DManager();
  Live2DManager(const Live2DManager&) = delete;
  Live2DManager& operator=(const Live2DManager&) = delete;

  // The manager made and not yet deleted, or null.
  static Live2DManager* Instance();

  live2d::framework::L2DViewMatrix* view_matrix = nullptr;
  double total_time = 0;  // seconds of Live2D time since live2d_init
  double speed = 1;       // factor on the frame time
  bool shut_down = false;
};

// The program's manager: made after the drawing device, shut down and deleted before it goes.
void start_live2d_manager();
void stop_live2d_manager();

// Every CLive2DModel alive, in the order they were made.
std::vector<CLive2DModel*>& live2dModelList();

int live2d_init();
void live2d_shutdown();
// Moves the Live2D clock by speed × dt seconds and updates every model (nothing for dt 0).
void live2d_advance(double dt);
// The projection and world the models draw under; the caller restores its transforms after.
void live2d_set_projection();
// Measures the screen once (until the device objects are released): w, h the game picture, tw, th
// the render targets (0: the settings' screen size, then the back buffer).
void live2d_setup_view(int w, int h, int tw, int th);
HRESULT live2d_create_device_objects();
void live2d_release_device_objects();
// Deletes every listed model. An owner that holds models (the scenario's layer rows) installs a
// hook that lets them go first, so that none is deleted behind its owner's back.
void live2d_clear_models();
void set_live2d_model_owner_release(void (*release)());
void live2d_on_device_reset(int phase, BOOL ok, void* user);
void live2d_before_reset();
void live2d_after_reset();
void live2d_begin_offscreen();
void live2d_end_offscreen();
// The offscreen target, made when missing; null once making the targets failed.
D3DTexture* live2d_offscreen_texture();
// Whether making the render targets has failed (models are then drawn directly, without alpha).
bool live2d_render_targets_failed();
// The size of the render targets (0 before the view was measured).
int live2d_target_width();
int live2d_target_height();
