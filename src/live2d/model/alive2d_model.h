// ALive2DModel: a model as the framework sees it: it loads its model data, builds and updates its
// model context, and reads and writes parameters and part opacities by ID text. Live2DModelD3D is
// its Direct3D form, the one the program makes.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"

class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;

namespace live2d {

class DrawParam;
class DrawParam_D3D;
class IDrawData;
class ModelContext;
class ModelImpl;

class ALive2DModel : public LDObject {
 public:
  static constexpr int kLoadOk = 0;
  static constexpr int kLoadTooNew = 2000;
  static constexpr int kLoadDamaged = 2001;
  static constexpr int kNewestVersion = 11;

  ALive2DModel();
  ~ALive2DModel() override;
  ALive2DModel(const ALive2DModel&) = delete;
  ALive2DModel& operator=(const ALive2DModel&) = delete;

  // Builds the context from the model data.
  virtual void init();
  virtual void update();
  virtual void draw() {}
  virtual int take_texture_no() { return -1; }
  virtual void release_texture_no(int) {}
  virtual DrawParam* draw_param() { return nullptr; }
  // The context's index of the draw data of that ID text, −1 when absent.
  virtual int draw_data_index(const char* id);
  // The draw data at `index`; an index beyond the list is reported and answered with null.
  virtual IDrawData* draw_data(int index);
  // A textured mesh's vertex records (x, y, z, u, 1 − v) and their count; null for another kind.
  virtual const float* transformed_points(int index, int* count);
  // A textured mesh's triangle indices and their count; null for another kind.
  virtual const std::uint16_t* index_array(int index, int* count);

  // Reads model data (the whole file); on success it replaces the model's data and the context is
  // built. 0, 2000 (too new) or 2001 (damaged: the model keeps its data).
  int loadModel_exe(const void* bytes, int size);

  float getParamFloat(const char* id);
  void setParamFloat(const char* id, float value, float weight = 1);
  void addToParamFloat(const char* id, float value, float weight = 1);
  void multParamFloat(const char* id, float value, float weight = 1);
  void saveParam();
  void loadParam();
  void setPartsOpacity(int index, float opacity);
  void setPartsOpacity(const char* id, float opacity);
  float getPartsOpacity(int index);
  float getCanvasWidth() const;
  float getCanvasHeight() const;
  ModelImpl* getModelImpl();
  ModelContext* model_context() { return context_; }

  // Model objects alive in the process.
  static int live_count();

 private:
  ModelImpl* model_impl_ = nullptr;
  ModelContext* context_;
};

class Live2DModelD3D : public ALive2DModel {
 public:
  Live2DModelD3D();
  ~Live2DModelD3D() override;
  Live2DModelD3D(const Live2DModelD3D&) = delete;
  Live2DModelD3D& operator=(const Live2DModelD3D&) = delete;

  // A model of the data, or null (the error code set) when it cannot be loaded.
  static Live2DModelD3D* loadModel(const void* bytes, int size);

  void draw() override;
  int take_texture_no() override;
  void release_texture_no(int no) override;
  DrawParam* draw_param() override;
  // Stores a texture under its number (the model holds a reference).
  void setTexture(int no, IDirect3DTexture9* texture);
  // Shared by every model: the device and the mask target with its texture (Live2D manager).
  static void setDevice(IDirect3DDevice9* device);
  static void setMaskSurface(IDirect3DSurface9* surface);
  static void setMaskTexture(IDirect3DTexture9* texture);
  // Around a device reset: the shared objects let go of the device's resources and take them up again.
  static void deviceLostD3D();
  static void deviceResetD3D();
  // The model's buffers and the position buffer go; the next draw makes them again.
  void releaseDeviceResources();

 private:
  DrawParam_D3D* draw_param_;
};

}  // namespace live2d
