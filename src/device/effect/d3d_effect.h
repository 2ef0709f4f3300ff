// D3DEffect: a named shader effect with techniques, passes and named float parameters, run by the
// device as one of its built-in pixel programs (builtin_effects.h). Effects are counted and kept in
// a list by name; LoadEffect reads the effect file (path kind 13) that names the program, FindEffect
// finds one already loaded. A caller selects a technique, begins the effect, begins pass 0, sets its
// floats, commits, draws, ends the pass and ends the effect.
#pragma once

#include <string>

#include "device/effect/builtin_effects.h"
#include "platform/counted_object.h"
#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"

// A technique of an effect (null: none).
using D3DXHANDLE = const BuiltInTechnique*;

class D3DEffect : public CountedObject<counted::CountOnOneThread> {
 public:
  D3DEffect(std::string name, const BuiltInEffect& program);

  // The technique of that name, or null.
  D3DXHANDLE GetTechniqueByName(const char* technique) const;
  HRESULT SetTechnique(D3DXHANDLE technique);
  // Begins the effect (ending any other that is begun); the technique's pass count into *passes.
  // Logs "D3DEffect::Begin" on failure.
  HRESULT Begin(UINT* passes, DWORD flags);
  // Puts the pixel program and the parameters in place on the device.
  HRESULT BeginPass(UINT pass);
  // A float parameter by name; sent to the device by CommitChanges (or the next BeginPass).
  HRESULT SetFloat(const char* parameter, float value);
  HRESULT CommitChanges();
  // Back to the texture stages.
  HRESULT EndPass();
  HRESULT End();

  const std::string& name() const { return name_; }
  bool begun() const { return begun_; }
  // The effect begun now (null when none).
  static D3DEffect* Current();

 private:
  ~D3DEffect() override;
  const BuiltInEffect& program_;
  std::string name_;
  D3DXHANDLE technique_ = nullptr;
  float registers_[kMaxPixelProgramConstants][4] = {};
  bool begun_ = false;
  bool in_pass_ = false;
};

using D3DEffectRef = CountedRef<D3DEffect>;

// The loaded effect of that name (without regard to case) with one more reference, or null.
D3DEffectRef FindEffect(const char* name);
// The effect of that name: a loaded one, or one read from its effect file; null (logged) when the
// file is missing, names no built-in program or the device offers no pixel programs.
D3DEffectRef LoadEffect(const char* name);
