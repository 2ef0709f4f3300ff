/*
 * Keeps the parameters of named effects in local copies and runs their passes on the device.
 * Setters only change the copies; CommitChanges sends the whole set, as named values for effect
 * programs or packed into float registers for a pixel program. The calls nest as Begin, BeginPass,
 * EndPass, End, and two flags refuse a pass or commit made out of turn. One process-wide record
 * names the effect begun now, so Begin ends another one first. A process-wide list lets LoadEffect
 * share a loaded effect before it turns to the effect file.
 */
#include "device/effect/d3d_effect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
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
  // The list counts no references: an effect enters it in its constructor and leaves it in its
  // destructor.
  static auto* list = new std::vector<D3DEffect*>();
  return *list;
}

// The effect lock: guards the record of the effect begun now. Never destroyed, like the list.
std::recursive_mutex& EffectLock() {
  // Recursive because Begin calls End on another effect while holding it, and End takes it again.
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

// Returned by reference so that Begin and End can assign it; callers hold the effect lock.
D3DEffect*& CurrentEffect() {
  static D3DEffect* current = nullptr;
  return current;
}

// Looked up at each use, so an effect stores no device pointer that could go stale.
IDirect3DDevice9* CurrentDevice() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// The lengths are compared first because std::equal reads as many characters of b as a has. The
// casts matter for bytes from 0x80 up, since tolower is undefined for negative values.
bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  return std::equal(a.begin(), a.end(), b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// values_ runs parallel to the program's parameter table, so one index serves both. The table is
// held by reference and must outlive the effect.
D3DEffect::D3DEffect(std::string name, const BuiltInEffect& program)
    : program_(program), name_(std::move(name)), values_(program.parameter_count) {
  for (unsigned i = 0; i < program_.parameter_count; ++i) {
    const BuiltInParameter& p = program_.parameters[i];
    values_[i].type = p.type;
    // The size fixed here is the one Store and Load copy later. A texture gets no bytes, as its
    // reference is held in a member of its own.
    if (p.type != d3d9::EffectValueType::kTexture)
      values_[i].bytes.assign(p.type == d3d9::EffectValueType::kBlock ? p.bytes : d3d9::EffectValueBytes(p.type), 0);
  }
  // Matrices start as the identity, as a shader's would when nothing sets them.
  for (d3d9::EffectValue& v : values_)
    if (v.type == d3d9::EffectValueType::kMatrix) {
      const D3DMATRIX identity = d3d9::IdentityMatrix();
      std::memcpy(v.bytes.data(), &identity, sizeof identity);
    }
  Effects().push_back(this);
  app_ = D3DApplication::Instance();
  if (app_) app_->AddDeviceResetListener(&D3DEffect::OnDeviceReset, this);
}

D3DEffect::~D3DEffect() {
  // app_ is only compared until it proves to be the present application; the pointer may otherwise
  // be out of date.
  if (app_ && D3DApplication::Instance() == app_) app_->RemoveDeviceResetListener(&D3DEffect::OnDeviceReset, this);
  // Without this the record of the effect begun now could still point at the deleted effect.
  End();
  auto& list = Effects();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Phase 0 comes before the reset; every other phase counts as after it.
void D3DEffect::OnDeviceReset(int phase, BOOL, void* user) {
  auto* effect = static_cast<D3DEffect*>(user);
  if (phase == 0)
    effect->OnLostDevice();
  else
    effect->OnResetDevice();
}

HRESULT D3DEffect::OnLostDevice() {
  // Textures of the default pool are remade around a reset: the effect lets go of the ones it holds.
  End();
  // Only textures are dropped. Numbers, matrices and blocks keep their values, so after a reset
  // the caller has just the textures to set again.
  for (d3d9::EffectValue& v : values_) v.texture.reset();
  return D3D_OK;
}

HRESULT D3DEffect::OnResetDevice() { return D3D_OK; }

D3DEffect* D3DEffect::Current() {
  const std::lock_guard lock(EffectLock());
  return CurrentEffect();
}

// The handle is the address of the table entry. Unlike FindEffect, the comparison here minds case.
D3DXHANDLE D3DEffect::GetTechniqueByName(const char* technique) const {
  if (!technique) return nullptr;
  for (unsigned i = 0; i < program_.technique_count; ++i)
    if (std::strcmp(program_.techniques[i].name, technique) == 0) return &program_.techniques[i];
  return nullptr;
}

// Handles are matched by address, not by name. A null or foreign handle fails and leaves the
// earlier choice in place.
HRESULT D3DEffect::SetTechnique(D3DXHANDLE technique) {
  for (unsigned i = 0; i < program_.technique_count; ++i)
    if (technique == &program_.techniques[i]) {
      technique_ = technique;
      return D3D_OK;
    }
  return E_FAIL;
}

HRESULT D3DEffect::Begin(UINT* passes, DWORD) {
  // With nothing selected the first technique is taken, and it stays selected after End.
  if (!technique_ && program_.technique_count > 0) technique_ = &program_.techniques[0];
  if (!technique_ || !CurrentDevice()) {
    DebugPrintf("%s: %s", "D3DEffect::Begin", D3DErrorText(D3DERR_INVALIDCALL));
    return D3DERR_INVALIDCALL;
  }
  {
    const std::lock_guard lock(EffectLock());
    // Ending the other effect also closes its open pass, which resets the device's programs before
    // this effect sets its own. Lookup and replacement happen under one hold of the lock, so no
    // other thread changes the record between them.
    if (D3DEffect* other = CurrentEffect(); other && other != this) other->End();
    CurrentEffect() = this;
  }
  begun_ = true;
  if (passes) *passes = technique_->passes;
  return D3D_OK;
}

HRESULT D3DEffect::BeginPass(UINT pass) {
  IDirect3DDevice9* device = CurrentDevice();
  if (!begun_ || !technique_ || pass >= technique_->passes || !device) return D3DERR_INVALIDCALL;
  // With first_program 5, pass 1 runs effect program 6; a pixel-program effect runs the same
  // program in each pass.
  const HRESULT hr = RunsEffectPrograms() ? device->SetEffectProgram(technique_->first_program + pass)
                                          : device->SetPixelProgram(program_.pixel_program);
  if (FAILED(hr)) return hr;
  // Set before CommitChanges, which refuses to work outside a pass. If the commit fails the flag
  // stays set, so EndPass or End still resets the programs.
  in_pass_ = true;
  return CommitChanges();
}

int D3DEffect::IndexOf(const char* parameter) const {
  if (!parameter) return -1;
  for (unsigned i = 0; i < program_.parameter_count; ++i)
    if (std::strcmp(program_.parameters[i].name, parameter) == 0) return static_cast<int>(i);
  return -1;
}

// A known name with another type gives -1, just like an unknown name.
int D3DEffect::Find(const char* parameter, d3d9::EffectValueType type) const {
  const int i = IndexOf(parameter);
  return i >= 0 && values_[i].type == type ? i : -1;
}

// Copies the parameter's full size, so data must hold at least that many bytes.
HRESULT D3DEffect::Store(const char* parameter, d3d9::EffectValueType type, const void* data) {
  const int i = Find(parameter, type);
  if (i < 0 || !data) return D3DERR_INVALIDCALL;
  std::memcpy(values_[i].bytes.data(), data, values_[i].bytes.size());
  return D3D_OK;
}

HRESULT D3DEffect::Load(const char* parameter, d3d9::EffectValueType type, void* data) const {
  const int i = Find(parameter, type);
  if (i < 0 || !data) return D3DERR_INVALIDCALL;
  std::memcpy(data, values_[i].bytes.data(), values_[i].bytes.size());
  return D3D_OK;
}

HRESULT D3DEffect::SetFloat(const char* parameter, float value) {
  return Store(parameter, d3d9::EffectValueType::kFloat, &value);
}

HRESULT D3DEffect::SetBool(const char* parameter, BOOL value) {
  // Any nonzero BOOL is stored as 1: setting 5 reads back as 1.
  const std::int32_t flag = value ? 1 : 0;
  return Store(parameter, d3d9::EffectValueType::kBool, &flag);
}

HRESULT D3DEffect::SetVector(const char* parameter, const D3DXVECTOR4* vector) {
  return Store(parameter, d3d9::EffectValueType::kVector, vector);
}

HRESULT D3DEffect::SetMatrix(const char* parameter, const D3DXMATRIX* matrix) {
  return Store(parameter, d3d9::EffectValueType::kMatrix, matrix);
}

HRESULT D3DEffect::SetTexture(const char* parameter, IDirect3DBaseTexture9* texture) {
  const int i = Find(parameter, d3d9::EffectValueType::kTexture);
  if (i < 0) return D3DERR_INVALIDCALL;
  values_[i].texture.Rebind(texture);
  return D3D_OK;
}

HRESULT D3DEffect::SetValue(const char* parameter, const void* data, UINT bytes) {
  const int i = IndexOf(parameter);
  // Too many bytes are refused here, while GetValue cuts the count down. Fewer bytes leave the
  // tail as it was: 16 bytes written to a 64-byte matrix replace its first row only.
  if (i < 0 || !data || values_[i].type == d3d9::EffectValueType::kTexture || bytes > values_[i].bytes.size())
    return D3DERR_INVALIDCALL;
  std::memcpy(values_[i].bytes.data(), data, bytes);
  return D3D_OK;
}

HRESULT D3DEffect::GetFloat(const char* parameter, float* value) const {
  return Load(parameter, d3d9::EffectValueType::kFloat, value);
}

HRESULT D3DEffect::GetBool(const char* parameter, BOOL* value) const {
  // Read into a local first, so the caller's variable changes only on success.
  std::int32_t flag = 0;
  const HRESULT hr = Load(parameter, d3d9::EffectValueType::kBool, &flag);
  if (SUCCEEDED(hr) && value) *value = flag;
  return value ? hr : D3DERR_INVALIDCALL;
}

HRESULT D3DEffect::GetVector(const char* parameter, D3DXVECTOR4* vector) const {
  return Load(parameter, d3d9::EffectValueType::kVector, vector);
}

HRESULT D3DEffect::GetMatrix(const char* parameter, D3DXMATRIX* matrix) const {
  return Load(parameter, d3d9::EffectValueType::kMatrix, matrix);
}

HRESULT D3DEffect::GetTexture(const char* parameter, IDirect3DBaseTexture9** texture) const {
  const int i = Find(parameter, d3d9::EffectValueType::kTexture);
  if (i < 0 || !texture) return D3DERR_INVALIDCALL;
  *texture = values_[i].texture.get();
  return D3D_OK;
}

HRESULT D3DEffect::GetValue(const char* parameter, void* data, UINT bytes) const {
  const int i = IndexOf(parameter);
  if (i < 0 || !data || values_[i].type == d3d9::EffectValueType::kTexture) return D3DERR_INVALIDCALL;
  // Asking for 100 bytes of a 64-byte matrix copies 64, leaves the rest of the buffer untouched
  // and still succeeds.
  std::memcpy(data, values_[i].bytes.data(), std::min<std::size_t>(bytes, values_[i].bytes.size()));
  return D3D_OK;
}

HRESULT D3DEffect::CommitChanges() {
  IDirect3DDevice9* device = CurrentDevice();
  if (!in_pass_ || !device) return D3DERR_INVALIDCALL;
  if (RunsEffectPrograms()) {
    for (unsigned i = 0; i < program_.parameter_count; ++i) {
      // All parameters are sent at each commit, changed or not. A failure stops the loop with the
      // earlier ones already on the device.
      const HRESULT hr = device->SetEffectValue(program_.parameters[i].name, values_[i]);
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  }
  // A pixel-program effect: its floats fill the x of their registers.
  float registers[kMaxPixelProgramConstants][4] = {};
  // A float 0.5 with register 2 gives that register (0.5, 0, 0, 0). Registers no float names are
  // sent as zero, and if two floats share a register the later one wins.
  for (unsigned i = 0; i < program_.parameter_count; ++i)
    if (values_[i].type == d3d9::EffectValueType::kFloat && program_.parameters[i].reg < kMaxPixelProgramConstants)
      std::memcpy(&registers[program_.parameters[i].reg][0], values_[i].bytes.data(), 4);
  return device->SetPixelProgramConstantF(0, &registers[0][0], kMaxPixelProgramConstants);
}

HRESULT D3DEffect::EndPass() {
  if (!in_pass_) return D3DERR_INVALIDCALL;
  // Cleared before the device is looked up, so the pass closes even when there is no device.
  in_pass_ = false;
  if (IDirect3DDevice9* device = CurrentDevice()) {
    device->SetPixelProgram(kPixelProgramFixed);
    device->SetEffectProgram(kEffectProgramNone);
  }
  return D3D_OK;
}

// Succeeds even when nothing is begun, which the destructor and OnLostDevice rely on. The record
// is cleared only if it names this effect, so a late End cannot wipe out another's entry.
HRESULT D3DEffect::End() {
  if (in_pass_) EndPass();
  begun_ = false;
  const std::lock_guard lock(EffectLock());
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
  // A loaded effect is returned before any device check or file access.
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
    // An empty name means the text was refused, so the parser's reason is logged; otherwise the
    // name was read but matches no built-in effect.
    DebugPrintf("LoadEffect: %s: %s", name, program.empty() ? error.c_str() : "no built-in program of that name");
    return {};
  }
  // kPixelProgramFixed marks an effect of effect programs, which replace the vertex stage too.
  if (builtin->pixel_program == kPixelProgramFixed && !CanUseVertexShader2()) {
    DebugPrintf("LoadEffect: %s: the device offers no vertex programs", name);
    return {};
  }
  // The effect is listed under the requested name, not the program's, so two files naming one
  // program give two effects with separate parameters.
  return D3DEffectRef::Adopt(new D3DEffect(name, *builtin));
}
