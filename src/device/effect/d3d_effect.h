// D3DEffect: a named shader effect with techniques, passes and typed parameters, run by the device as
// one of its built-in programs (builtin_effects.h). Effects are counted and kept in a list by name;
// LoadEffect reads the effect file (path kind 13) that names the program, FindEffect finds one
// already loaded. A caller selects a technique, begins the effect, begins a pass, sets parameters,
// commits, draws, ends the pass and ends the effect. The record of the effect begun now is guarded
// by the effect lock, so an effect may be ended from another thread while one begins.
#pragma once

#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/effect/builtin_effects.h"
#include "platform/counted_object.h"
#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// A technique of an effect (null: none).
using D3DXHANDLE = const BuiltInTechnique*;

class D3DEffect : public CountedObject<counted::CountOnOneThread> {
 public:
  D3DEffect(std::string name, const BuiltInEffect& program);

  // The technique of that name, or null.
  D3DXHANDLE GetTechniqueByName(const char* technique) const;
  // E_FAIL for a handle that is not one of this effect's techniques.
  HRESULT SetTechnique(D3DXHANDLE technique);
  D3DXHANDLE GetCurrentTechnique() const { return technique_; }
  // Begins the effect (ending any other that is begun); the technique's pass count into *passes.
  // Logs "D3DEffect::Begin" on failure.
  HRESULT Begin(UINT* passes, DWORD flags);
  // Puts the pass's program and the parameters in place on the device.
  HRESULT BeginPass(UINT pass);

  // Parameters by name, kept here and sent to the device by CommitChanges (or the next BeginPass).
  // Each fails (D3DERR_INVALIDCALL) for a name the effect does not have or a parameter of another
  // type. Matrices are D3DX's, for row vectors; a texture may be 2D or cube (null: none), the
  // effect holding a reference; SetValue copies raw bytes, at most the parameter's size, into the
  // start of any parameter but a texture. Before a device reset the effect ends and lets go of its
  // textures (those of the default pool are remade), as an effect does when its device is lost.
  HRESULT SetFloat(const char* parameter, float value);
  HRESULT SetBool(const char* parameter, BOOL value);
  HRESULT SetVector(const char* parameter, const D3DXVECTOR4* vector);
  HRESULT SetMatrix(const char* parameter, const D3DXMATRIX* matrix);
  HRESULT SetTexture(const char* parameter, IDirect3DBaseTexture9* texture);
  HRESULT SetValue(const char* parameter, const void* data, UINT bytes);
  // The parameters as set (read-backs for callers and tests); GetTexture adds no reference and
  // GetValue copies at most `bytes`.
  HRESULT GetFloat(const char* parameter, float* value) const;
  HRESULT GetBool(const char* parameter, BOOL* value) const;
  HRESULT GetVector(const char* parameter, D3DXVECTOR4* vector) const;
  HRESULT GetMatrix(const char* parameter, D3DXMATRIX* matrix) const;
  HRESULT GetTexture(const char* parameter, IDirect3DBaseTexture9** texture) const;
  HRESULT GetValue(const char* parameter, void* data, UINT bytes) const;

  HRESULT CommitChanges();
  // Back to the fixed-function pipeline.
  HRESULT EndPass();
  HRESULT End();

  // The device is about to be reset: the effect ends and lets go of the textures it holds. The
  // effect's own reset listener does the same; a caller that follows device loss itself calls it
  // in its own order.
  HRESULT OnLostDevice();
  // The device is back: the effect's programs are built in and its parameters are kept, so it is
  // ready to begin again with nothing remade.
  HRESULT OnResetDevice();

  const std::string& name() const { return name_; }
  bool begun() const { return begun_; }
  // The effect begun now (null when none).
  static D3DEffect* Current();

 private:
  ~D3DEffect() override;
  // The index of the parameter of that name, or -1; with a type, only a parameter of that type.
  int IndexOf(const char* parameter) const;
  int Find(const char* parameter, d3d9::EffectValueType type) const;
  HRESULT Store(const char* parameter, d3d9::EffectValueType type, const void* data);
  HRESULT Load(const char* parameter, d3d9::EffectValueType type, void* data) const;
  static void OnDeviceReset(int phase, BOOL ok, void* user);
  bool RunsEffectPrograms() const { return technique_ && technique_->first_program != kEffectProgramNone; }

  const BuiltInEffect& program_;
  std::string name_;
  D3DXHANDLE technique_ = nullptr;
  std::vector<d3d9::EffectValue> values_;  // by parameter index
  bool begun_ = false;
  bool in_pass_ = false;
  D3DApplication* app_ = nullptr;  // whose resets the effect listens to
};

using D3DEffectRef = CountedRef<D3DEffect>;

// The loaded effect of that name (without regard to case) with one more reference, or null.
D3DEffectRef FindEffect(const char* name);
// The effect of that name: a loaded one, or one read from its effect file; null (logged) when the
// file is missing, names no built-in program or the device offers no pixel programs (or, for an
// effect replacing both stages, no vertex programs).
D3DEffectRef LoadEffect(const char* name);
