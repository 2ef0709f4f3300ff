#include "device/effect/d3d_effect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/effect/effect_file.h"

namespace {

// Never destroyed: effects held by other statics are destroyed at program end in any order, and
// each one leaves the list then.
std::vector<D3DEffect*>& Effects() {
  static auto* list = new std::vector<D3DEffect*>();
  return *list;
}

D3DEffect*& CurrentEffect() {
  static D3DEffect* current = nullptr;
  return current;
}

IDirect3DDevice9* CurrentDevice() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  return std::equal(a.begin(), a.end(), b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

D3DEffect::D3DEffect(std::string name, const BuiltInEffect& program) : program_(program), name_(std::move(name)) {
  Effects().push_back(this);
}

D3DEffect::~D3DEffect() {
  if (CurrentEffect() == this) End();
  auto& list = Effects();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

D3DEffect* D3DEffect::Current() { return CurrentEffect(); }

D3DXHANDLE D3DEffect::GetTechniqueByName(const char* technique) const {
  if (!technique) return nullptr;
  for (unsigned i = 0; i < program_.technique_count; ++i)
    if (std::strcmp(program_.techniques[i].name, technique) == 0) return &program_.techniques[i];
  return nullptr;
}

HRESULT D3DEffect::SetTechnique(D3DXHANDLE technique) {
  for (unsigned i = 0; i < program_.technique_count; ++i)
    if (technique == &program_.techniques[i]) {
      technique_ = technique;
      return D3D_OK;
    }
  return D3DERR_INVALIDCALL;
}

HRESULT D3DEffect::Begin(UINT* passes, DWORD) {
  if (!technique_ && program_.technique_count > 0) technique_ = &program_.techniques[0];
  if (!technique_ || !CurrentDevice()) {
    DebugPrintf("%s: %s", "D3DEffect::Begin", D3DErrorText(D3DERR_INVALIDCALL));
    return D3DERR_INVALIDCALL;
  }
  if (D3DEffect* other = CurrentEffect(); other && other != this) other->End();
  CurrentEffect() = this;
  begun_ = true;
  if (passes) *passes = technique_->passes;
  return D3D_OK;
}

HRESULT D3DEffect::BeginPass(UINT pass) {
  IDirect3DDevice9* device = CurrentDevice();
  if (!begun_ || !technique_ || pass >= technique_->passes || !device) return D3DERR_INVALIDCALL;
  const HRESULT hr = device->SetPixelProgram(program_.program);
  if (FAILED(hr)) return hr;
  in_pass_ = true;
  return CommitChanges();
}

HRESULT D3DEffect::SetFloat(const char* parameter, float value) {
  if (!parameter) return D3DERR_INVALIDCALL;
  for (unsigned i = 0; i < program_.parameter_count; ++i)
    if (std::strcmp(program_.parameters[i].name, parameter) == 0) {
      registers_[program_.parameters[i].reg][0] = value;
      return D3D_OK;
    }
  return D3DERR_INVALIDCALL;
}

HRESULT D3DEffect::CommitChanges() {
  IDirect3DDevice9* device = CurrentDevice();
  if (!in_pass_ || !device) return D3DERR_INVALIDCALL;
  return device->SetPixelProgramConstantF(0, &registers_[0][0], kMaxPixelProgramConstants);
}

HRESULT D3DEffect::EndPass() {
  if (!in_pass_) return D3DERR_INVALIDCALL;
  in_pass_ = false;
  if (IDirect3DDevice9* device = CurrentDevice()) device->SetPixelProgram(kPixelProgramFixed);
  return D3D_OK;
}

HRESULT D3DEffect::End() {
  if (in_pass_) EndPass();
  begun_ = false;
  if (CurrentEffect() == this) CurrentEffect() = nullptr;
  return D3D_OK;
}

D3DEffectRef FindEffect(const char* name) {
  if (!name) return {};
  for (D3DEffect* e : Effects())
    if (SameName(e->name(), name)) return D3DEffectRef::Share(e);
  return {};
}

D3DEffectRef LoadEffect(const char* name) {
  if (!name || !*name) return {};
  if (D3DEffectRef found = FindEffect(name)) return found;
  if (!CanUsePixelShader2()) return {};
  const std::string path = MakeFilePath(13, "%s", name);
  std::size_t size = 0;
  const FileBuffer file = path.empty() ? FileBuffer() : LoadFile(path, &size);
  if (!file) {
    DebugPrintf("LoadEffect: %s: the effect file is missing", name);
    return {};
  }
  std::string error;
  const std::string program = ReadEffectProgramName(std::string_view(file.chars(), size), &error);
  const BuiltInEffect* builtin = program.empty() ? nullptr : FindBuiltInEffect(program);
  if (!builtin) {
    DebugPrintf("LoadEffect: %s: %s", name, program.empty() ? error.c_str() : "no built-in program of that name");
    return {};
  }
  return D3DEffectRef::Adopt(new D3DEffect(name, *builtin));
}
