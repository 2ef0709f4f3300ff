/*
 * Makes textures from picture files, bytes in memory or bare sizes, and brings default-pool ones
 * back after a device reset. A record enters the process-wide list in its constructor and leaves
 * it in its destructor; name lookups and reset handling walk that same list. File and memory loads
 * meet in FillFromPicture, which uploads the pixels first and fills in the record last. Restore
 * later works from what the record holds: sizes, levels, format, pool, source file and divisor.
 * Code that swaps TextureLoadDivisor for one load relies on the texture lock being held.
 */
#include "device/texture/d3d_texture.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>

#include "app/files/content_name.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/picture_decoder.h"
#include "device/texture/texture_settings.h"
#include "platform/d3d9/format.h"

namespace {

// The registry and its lock are never destroyed: textures held by other statics are destroyed at
// program end in any order, and each one leaves the registry then.
std::vector<D3DTexture*>& TextureList() {
  static auto* list = new std::vector<D3DTexture*>();
  return *list;
}

std::atomic<std::uint64_t> g_list_generation{0};  // moved on under the texture lock

D3DApplication* g_listening = nullptr;  // the application the reset listener is registered with

IDirect3DDevice9* CurrentDevice() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// Rounds up to a power of two: 300 gives 512, 256 stays 256, and 0 or 1 gives 1.
UINT NextPow2(UINT v) {
  UINT p = 1;
  while (p < v) p <<= 1;
  return p;
}

std::string NameKey(const std::string& name) { return sorvane::files::FoldCase(sorvane::files::MapSeparators(name)); }

// The format a picture keeps when the caller asks for its own: alpha when the file has alpha.
D3DFORMAT OwnFormat(const DecodedPicture& picture) {
  return (picture.channels == 2 || picture.channels == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Fills a texture record from a decoded picture: reduction, power-of-two allocation, mip levels.
// Writes the picture into the top left of a texture's only level, converted to its format; the
// rest of the level stays as a new texture's memory starts, transparent black. One upload, and no
// padded copy of the picture on the way.
HRESULT WriteOnlyLevel(IDirect3DTexture9& texture, const DecodedPicture& picture) {
  D3DLOCKED_RECT locked{};
  const HRESULT hr = texture.LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  auto* rows = static_cast<std::uint8_t*>(locked.pBits);
  const std::size_t source_pitch = static_cast<std::size_t>(picture.width) * 4;
  // Source rows are packed at four bytes a pixel, while the texture's rows lie Pitch bytes apart,
  // which may be more than a row's own length; hence two strides.
  for (int y = 0; y < picture.height; ++y)
    d3d9::RowFromRGBA(texture.Format(), &picture.rgba[static_cast<std::size_t>(y) * source_pitch],
                      rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch),
                      static_cast<UINT>(picture.width));
  return texture.UnlockRect(0);
}

// Changes the record only after the pixels are uploaded, so a failure keeps what it held before.
// Name, shared flag and source path are left to the caller. A 300 × 200 picture, unreduced, gets a
// 512 × 256 texture whose image and used sizes are 300 × 200.
HRESULT FillFromPicture(D3DTexture& t, const DecodedPicture& file_picture, UINT levels, D3DFORMAT format, D3DPOOL pool,
                        const char* caller) {
  // The file's picture as it is unless the settings ask for smaller textures.
  const int divisor = EffectiveTextureDivisor();
  std::optional<DecodedPicture> reduced;
  if (divisor > 1) reduced = ReducePicture(file_picture, divisor);
  const DecodedPicture& picture = reduced ? *reduced : file_picture;
  const UINT tw = NextPow2(static_cast<UINT>(picture.width)), th = NextPow2(static_cast<UINT>(picture.height));
  if (levels == 0) levels = static_cast<UINT>(EffectiveTextureMipLevels());
  if (format == D3DFMT_UNKNOWN) format = OwnFormat(file_picture);
  IDirect3DDevice9* device = CurrentDevice();
  if (!device) return E_FAIL;
  IDirect3DTexture9* made = nullptr;
  HRESULT hr = device->CreateTexture(tw, th, levels, 0, format, pool, &made);
  if (FAILED(hr)) {
    DebugPrintf("%s: %s", caller, D3DErrorText(hr));
    return hr;
  }
  if (made->GetLevelCount() == 1) {
    hr = WriteOnlyLevel(*made, picture);
  } else {
    // The picture at the top left, the rest transparent black, and each smaller level halved from it.
    std::vector<std::uint8_t> level(static_cast<std::size_t>(tw) * th * 4, 0);
    for (int y = 0; y < picture.height; ++y)
      std::copy_n(&picture.rgba[static_cast<std::size_t>(y) * picture.width * 4],
                  static_cast<std::size_t>(picture.width) * 4, &level[static_cast<std::size_t>(y) * tw * 4]);
    int lw = static_cast<int>(tw), lh = static_cast<int>(th);
    for (UINT i = 0; i < made->GetLevelCount() && SUCCEEDED(hr); ++i) {
      // Works from the previous level's pixels and size, so the levels must go in order: after 512
      // × 256 comes 256 × 128. The first failed upload ends the loop.
      if (i > 0) level = HalveRGBA(level, lw, lh, &lw, &lh);
      hr = made->UpdateFromRGBA(i, nullptr, level.data(), static_cast<UINT>(lw) * 4);
    }
  }
  if (FAILED(hr)) {
    made->Release();
    DebugPrintf("%s: %s", caller, D3DErrorText(hr));
    return hr;
  }
  t.texture = CountedRef<IDirect3DTexture9>::Adopt(made);
  t.width = static_cast<int>(tw);
  t.height = static_cast<int>(th);
  t.image_width = t.used_width = picture.width;
  t.image_height = t.used_height = picture.height;
  t.file_width = file_picture.width;
  t.file_height = file_picture.height;
  t.levels = made->GetLevelCount();
  t.usage = 0;
  t.format = made->Format();
  t.pool = pool;
  RegisterTextureResetListener();
  return D3D_OK;
}

// A rectangle wholly outside comes back with its edges crossed: 300 to 400 on a width of 256 gives
// left 300, right 256. Callers test for that before using the result.
RECT Clip(const RECT& r, int width, int height) {
  return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
              std::min<LONG>(r.bottom, height)};
}

}  // namespace

CCriticalSection& TextureLock() {
  static auto* lock = new CCriticalSection();
  return *lock;
}

D3DTexture::D3DTexture() {
  CCriticalSection::CLock lock(TextureLock());
  TextureList().push_back(this);
  ++g_list_generation;
}

D3DTexture::~D3DTexture() {
  CCriticalSection::CLock lock(TextureLock());
  texture.reset();
  auto& list = TextureList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  ++g_list_generation;
}

HRESULT D3DTexture::Create(UINT w, UINT h, DWORD usage_flags, D3DFORMAT fmt, D3DPOOL where) {
  return CreateLevels(w, h, 1, usage_flags, fmt, where);
}

// The size is used as given, without rounding to a power of two, and all of it counts as picture.
// A failure leaves the record as it was.
HRESULT D3DTexture::CreateLevels(UINT w, UINT h, UINT level_count, DWORD usage_flags, D3DFORMAT fmt, D3DPOOL where) {
  IDirect3DDevice9* device = CurrentDevice();
  if (!device) {
    DebugPrintf("%s: %s", "D3DTexture::Create", D3DErrorText(E_FAIL));
    return E_FAIL;
  }
  IDirect3DTexture9* made = nullptr;
  const HRESULT hr = device->CreateTexture(w, h, level_count, usage_flags, fmt, where, &made);
  if (FAILED(hr)) {
    DebugPrintf("%s: %s", "D3DTexture::Create", D3DErrorText(hr));
    return hr;
  }
  CCriticalSection::CLock lock(TextureLock());
  texture = CountedRef<IDirect3DTexture9>::Adopt(made);
  width = used_width = image_width = file_width = static_cast<int>(w);
  height = used_height = image_height = file_height = static_cast<int>(h);
  // Read back from the texture because a request of 0 means the full chain: 256 × 256 then has 9
  // levels. Restore needs the real count, as it gives up on 0.
  levels = made->GetLevelCount();
  usage = usage_flags;
  format = made->Format();
  pool = where;
  // Forgets a former picture file; otherwise Restore would load that picture into a texture that
  // was since made empty.
  source_.clear();
  RegisterTextureResetListener();
  return D3D_OK;
}

HRESULT D3DTexture::CreateFromFile(const char* path, UINT level_count, D3DFORMAT fmt, bool is_shared, DWORD, void*) {
  return CreateFromFileInPool(path, level_count, fmt, is_shared, D3DPOOL_MANAGED);
}

HRESULT D3DTexture::CreateFromFileInPool(const char* path, UINT level_count, D3DFORMAT fmt, bool is_shared,
                                         D3DPOOL where) {
  CCriticalSection::CLock lock(TextureLock());
  if (!CurrentDevice()) return E_FAIL;
  const std::string file = path ? path : "";
  const auto picture = LoadPictureFile(file, "LoadTexture");
  if (!picture) return E_FAIL;
  const HRESULT hr = FillFromPicture(*this, *picture, level_count, fmt, where, "LoadTexture");
  if (FAILED(hr)) return hr;
  // Name and source are taken only once the picture is in, so a failed load leaves the record
  // findable under its former name.
  name = file;
  shared = is_shared;
  ++g_list_generation;
  source_ = file;
  // Kept because the setting may change before a reset; Restore loads with this divisor to get the
  // same size again.
  source_divisor_ = EffectiveTextureDivisor();
  return hr;
}

HRESULT D3DTexture::ColorFill(const RECT* rect, D3DCOLOR color) {
  if (!texture) return D3DERR_INVALIDCALL;
  const RECT whole{0, 0, width, height};
  const RECT r = Clip(rect ? *rect : whole, width, height);
  if (r.left >= r.right || r.top >= r.bottom) return D3D_OK;
  // The device fills a render target through its surface; other textures get the colour as pixels
  // from memory. GetSurfaceLevel adds a reference, which the Release gives back.
  if (usage & D3DUSAGE_RENDERTARGET) {
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = texture->GetSurfaceLevel(0, &surface);
    if (FAILED(hr)) return hr;
    hr = texture->Device()->ColorFill(surface, &r, color);
    surface->Release();
    return hr;
  }
  const std::size_t w = static_cast<std::size_t>(r.right - r.left), h = static_cast<std::size_t>(r.bottom - r.top);
  std::vector<std::uint8_t> rgba(w * h * 4);
  for (std::size_t i = 0; i < w * h; ++i) {
    // D3DCOLOR is packed as ARGB and the buffer wants R, G, B, A: 0x80FF4020 becomes 255, 64, 32,
    // 128.
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(color >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(color >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(color);
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(color >> 24);
  }
  return texture->UpdateFromRGBA(0, &r, rgba.data(), static_cast<UINT>(w * 4));
}

// Takes the lock only to store the copy, and a failed read keeps an earlier backup. The copy
// serves one reset, as Restore drops it after use.
HRESULT D3DTexture::Backup() {
  if (!texture || !texture->Device()) return D3DERR_INVALIDCALL;
  std::vector<std::uint8_t> copy;
  const HRESULT hr = texture->Device()->ReadPixelsRGBA(texture->Level(0), &copy);
  if (FAILED(hr)) return hr;
  CCriticalSection::CLock lock(TextureLock());
  backup_ = std::move(copy);
  return D3D_OK;
}

void D3DTexture::Lose() {
  if (!texture || pool != D3DPOOL_DEFAULT) return;
  texture.reset();
}

// Does nothing for a texture still present, a managed one or a record never filled (levels 0). A
// backup wins over the source file, since it may hold changes made after loading. If making the
// texture fails it stays null, and the next successful reset tries again.
void D3DTexture::Restore() {
  if (texture || pool != D3DPOOL_DEFAULT || levels == 0 || width <= 0 || height <= 0) return;
  IDirect3DDevice9* device = CurrentDevice();
  if (!device) return;
  if (backup_.empty() && !source_.empty()) {
    // A picture texture: read the picture again, reduced as it was.
    const auto picture = LoadPictureFile(source_, "D3DTexture::Create");
    const int divisor = TextureLoadDivisor;
    // FillFromPicture asks the settings for the divisor, so the texture's own one stands in during
    // the call. The levels passed are the real count, so the mip setting plays no part.
    TextureLoadDivisor = source_divisor_;
    if (picture) FillFromPicture(*this, *picture, levels, format, pool, "D3DTexture::Create");
    TextureLoadDivisor = divisor;
    return;
  }
  IDirect3DTexture9* made = nullptr;
  const HRESULT hr =
      device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), levels, usage, format, pool, &made);
  if (FAILED(hr)) {
    DebugPrintf("%s: %s \"%s\"", "D3DTexture::Create", D3DErrorText(hr), name.c_str());
    return;
  }
  texture = CountedRef<IDirect3DTexture9>::Adopt(made);
  if (!backup_.empty()) {
    const RECT all{0, 0, width, height};
    WriteTextureRGBA(texture, all, backup_.data(), static_cast<UINT>(width) * 4);
    backup_.clear();
  }
}

// With ok false after a reset nothing is done, and the lost textures stay null until a reset
// succeeds. The lock is held throughout so that other threads cannot change the list during the
// walk.
void TextureDeviceReset(int phase, BOOL ok, void*) {
  CCriticalSection::CLock lock(TextureLock());
  for (D3DTexture* t : TextureList()) {
    if (phase == 0)
      t->Lose();
    else if (ok)
      t->Restore();
  }
}

void RegisterTextureResetListener() {
  D3DApplication* app = D3DApplication::Instance();
  // Registered again whenever the list starts anew: an application made later may reuse the address
  // of one that is gone.
  if (!app || (app == g_listening && TextureList().size() > 1)) return;
  // Removing first keeps the listener registered once, even when this application already has it.
  app->RemoveDeviceResetListener(TextureDeviceReset, nullptr);
  app->AddDeviceResetListener(TextureDeviceReset, nullptr);
  g_listening = app;
}

// The pixels start at the first one of the area, not of the texture, and the pitch may exceed the
// area's row length, so GetImageFileRect can pass part of a picture. The area must already be
// clipped.
HRESULT WriteTextureRGBA(IDirect3DTexture9* texture, const RECT& area, const std::uint8_t* rgba, UINT pitch) {
  if (!texture || !rgba) return D3DERR_INVALIDCALL;
  if (!(texture->Usage() & D3DUSAGE_RENDERTARGET)) return texture->UpdateFromRGBA(0, &area, rgba, pitch);
  // A render target has no memory: upload into a plain texture and copy it over.
  IDirect3DDevice9* device = texture->Device();
  if (!device) return D3DERR_INVALIDCALL;
  const UINT w = static_cast<UINT>(area.right - area.left), h = static_cast<UINT>(area.bottom - area.top);
  IDirect3DTexture9* staging = nullptr;
  HRESULT hr = device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &staging);
  if (FAILED(hr)) return hr;
  hr = staging->UpdateFromRGBA(0, nullptr, rgba, pitch);
  if (SUCCEEDED(hr)) {
    IDirect3DSurface9* dest = nullptr;
    hr = texture->GetSurfaceLevel(0, &dest);
    if (SUCCEEDED(hr)) {
      // Both sides have the same size, so point sampling copies texel for texel.
      hr = device->StretchRect(staging->Level(0), nullptr, dest, &area, D3DTEXF_POINT);
      dest->Release();
    }
  }
  staging->Release();
  return hr;
}

HRESULT LoadTexture(const char* path, D3DTexture** out, bool unique, D3DFORMAT format, D3DPOOL pool) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Held from the lookup to the end of the load: two threads asking for one path could otherwise
  // both miss and make two shared textures.
  CCriticalSection::CLock lock(TextureLock());
  if (!CurrentDevice()) return E_FAIL;
  if (!unique) {
    if (D3DTexture* found = FindTexture(path, true)) {
      found->AddRef();
      *out = found;
      return D3D_OK;
    }
  }
  D3DTexture* t = nullptr;
  try {
    t = new D3DTexture();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = t->CreateFromFileInPool(path, 0, format, !unique, pool);
  if (FAILED(hr)) {
    t->Release();
    return hr;
  }
  *out = t;
  return hr;
}

// Gives the first match in list order. An empty name finds nothing; otherwise it would match the
// textures that were never named.
D3DTexture* FindTexture(const char* name, bool shared_only, D3DFORMAT format) {
  if (!name || !*name) return nullptr;
  const std::string key = NameKey(name);
  CCriticalSection::CLock lock(TextureLock());
  for (D3DTexture* t : TextureList()) {
    if (shared_only && !t->shared) continue;
    if (format != D3DFMT_UNKNOWN && t->format != format) continue;
    if (t->name.size() == key.size() && NameKey(t->name) == key) return t;
  }
  return nullptr;
}

// The lock spans both the lookup and the taking of the reference; in between, another thread could
// otherwise release the texture.
D3DTextureRef FindTextureRef(const char* name, bool shared_only, D3DFORMAT format) {
  CCriticalSection::CLock lock(TextureLock());
  return D3DTextureRef::Share(FindTexture(name, shared_only, format));
}

HRESULT CreateEmptyTexture(D3DTexture** out, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  D3DTexture* t = nullptr;
  try {
    t = new D3DTexture();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = t->CreateLevels(width, height, levels, usage, format, pool);
  if (FAILED(hr)) {
    t->Release();
    return hr;
  }
  *out = t;
  return hr;
}

HRESULT CreateTextureFromMemory(const void* bytes, std::size_t count, D3DTexture** out, D3DFORMAT format) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  CCriticalSection::CLock lock(TextureLock());
  if (!CurrentDevice()) return E_FAIL;
  DecodedPicture picture;
  std::string error;
  if (!DecodePicture(bytes, count, &picture, &error)) {
    DebugPrintf("%s: %s", "CreateTextureFromMemory", error.c_str());
    return E_FAIL;
  }
  D3DTexture* t = new D3DTexture();
  // Pictures in memory (thumbnails) are shown at their own size.
  const int divisor = TextureLoadDivisor;
  TextureLoadDivisor = 1;
  const HRESULT hr = FillFromPicture(*t, picture, 0, format, D3DPOOL_MANAGED, "CreateTextureFromMemory");
  TextureLoadDivisor = divisor;
  if (FAILED(hr)) {
    t->Release();
    return hr;
  }
  *out = t;
  return hr;
}

HRESULT LoadGridTexture(const char* path, int cell_width, int cell_height, D3DTexture** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (cell_width <= 0 || cell_height <= 0) return D3DERR_INVALIDCALL;
  // Loaded as unique so that the cell sizes set below do not land on a texture other callers
  // share.
  const HRESULT hr = LoadTexture(path, out, true);
  if (FAILED(hr)) return hr;
  (*out)->grid_cell_width = cell_width;
  (*out)->grid_cell_height = cell_height;
  return hr;
}

HRESULT GetImageFileRect(const char* image_file, D3DTexture* texture, int x, int y) {
  if (!image_file || !texture || !texture->texture) return D3DERR_INVALIDCALL;
  const auto picture = LoadPictureFile(image_file, "GetImageFileRect");
  if (!picture) return E_FAIL;
  const RECT r = Clip(RECT{x, y, x + picture->width, y + picture->height}, texture->width, texture->height);
  if (r.left >= r.right || r.top >= r.bottom) return D3D_OK;
  // Skips what is cut off at the top and left: a picture 64 wide at (−10, −5) starts at (5 × 64 +
  // 10) × 4 = 1320 bytes. The pitch stays that of the whole picture, so the following rows line
  // up.
  const std::uint8_t* first =
      picture->rgba.data() + (static_cast<std::size_t>(r.top - y) * picture->width + (r.left - x)) * 4;
  return WriteTextureRGBA(texture->texture, r, first, static_cast<UINT>(picture->width) * 4);
}

HRESULT SetD3DObjectName(D3DTexture* texture, const char* name) {
  if (!texture) return D3DERR_INVALIDCALL;
  try {
    CCriticalSection::CLock lock(TextureLock());
    // A null name clears the old one. The generation moves on only after the name is stored, so a
    // failed allocation changes neither.
    texture->name = name ? name : "";
    ++g_list_generation;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

std::size_t TextureCount() {
  CCriticalSection::CLock lock(TextureLock());
  return TextureList().size();
}

// Read without the lock, which is why the count is atomic: a caller can check a remembered lookup
// without waiting for a load in progress.
std::uint64_t TextureListGeneration() { return g_list_generation.load(std::memory_order_acquire); }
