// D3DTexture: a reference-counted texture in the process-wide texture list, with the sizes callers
// read — the allocated (texture) size, the used (shown) size a caller may lower, and the picture's
// own size — and the loaders that fill the list from picture files. Textures loaded from a path are
// shared by that path unless asked to be unique. Everything touching the list runs under the
// texture lock, which is re-entrant: a caller may already hold it when it loads.
//
// Around a device reset the textures of the default pool lose their Direct3D texture (phase 0) and
// get a new one of the same kind (phase 1); the D3DTexture objects live on, so a caller keeps its
// D3DTexture but must fetch surfaces again. Managed textures keep their contents. A default-pool
// texture that was backed up (Backup) gets its contents back after the reset; one made from a
// picture file reads the file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/critical_section.h"
#include "platform/counted_object.h"
#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"

// A rectangle in float pixels {left, top, right, bottom}.
struct QuadRect {
  float left, top, right, bottom;
};

// The texture lock (re-entrant) guarding the list and every count of the textures in it.
CCriticalSection& TextureLock();
struct TextureLockHold {
  static CCriticalSection::CLock Hold() { return CCriticalSection::CLock(TextureLock()); }
};
using TextureCounted = CountedObject<counted::CountUnderLock<TextureLockHold>>;

// Counted under the texture lock; the last Release releases the Direct3D texture and removes the
// record from the list.
class D3DTexture : public TextureCounted {
 public:
  // A new record with one reference, in the texture list, without a Direct3D texture yet.
  D3DTexture();

  // An empty texture of one mip level (format 0 = the back buffer's) on the current device; logs
  // "D3DTexture::Create: <error>" on failure.
  HRESULT Create(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  // The same with a level count (0 = every level down to 1 × 1).
  HRESULT CreateLevels(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  // Fills the texture from a picture file (loose or in an archive) in the managed pool: `levels` mip
  // levels (0 = TextureMipLevels), the picture reduced by the load divisor, placed at the top left of
  // a power-of-two texture; `format` 0 = the picture's own. The record takes the path as its name.
  // `flags` and `reserved` are accepted for the callers that pass them (0 and null).
  HRESULT CreateFromFile(const char* path, UINT levels, D3DFORMAT format, bool shared, DWORD flags = 0,
                         void* reserved = nullptr);
  // The same in a given pool. A default-pool texture from a file is read again after a device reset.
  HRESULT CreateFromFileInPool(const char* path, UINT levels, D3DFORMAT format, bool shared, D3DPOOL pool);

  // Fills a rectangle (null = the whole texture), clipped to the texture, with a colour.
  HRESULT ColorFill(const RECT* rect, D3DCOLOR color);
  // Keeps a system-memory copy of the top level, put back after the next device reset.
  HRESULT Backup();
  bool HasBackup() const { return !backup_.empty(); }

  // One screen-space quad (pre-transformed, at QuadDepth) of a source rectangle in texture pixels
  // (null = the used part of the picture) into a destination rectangle, tinted by `color`, turned
  // by `angle` radians about the destination's centre. Texture coordinates are source / allocated
  // size, so a negative source width gives negative (mirrored) coordinates. A null texture draws an
  // untextured quad. The blend states in force apply; texture stage 0 and the vertex format are left
  // set for the quad.
  static HRESULT DrawQuad(D3DTexture* texture, const QuadRect* dest, const QuadRect* source, D3DCOLOR color,
                          float angle = 0.0f);
  // Copies of one source rectangle (as DrawQuad takes it), each stretched over its own destination
  // and tinted by `color`, added over `area` with the blend ONE, ONE (set by the caller) into an
  // 8-bit target. Where every destination covers `area` (clipped to it by the viewport) the copies
  // go eight to a draw through the copy-sum pixel program, which gives the pixels of one draw per
  // copy at a fraction of the fill; otherwise each is drawn by DrawQuad. The vertex format and the
  // stage states it uses are put back.
  static HRESULT DrawAddedCopies(D3DTexture* texture, const QuadRect* dests, std::size_t count, const QuadRect& area,
                                 const QuadRect* source, D3DCOLOR color);
  // A texture laid texel for pixel over an area (as DrawQuad with the area for both source and
  // destination lays it), tinted.
  struct copy_base_t {
    D3DTexture* texture = nullptr;
    D3DCOLOR color = 0xFFFFFFFF;
  };
  // The base drawn over `area` without blending, then the copies added over it as DrawAddedCopies
  // adds them; the blend is left at ONE, ONE and on. Where the copies go through the copy-sum
  // program and the base has whole pixel edges inside its texture, the base goes in the copies'
  // first draw (one pass over `area` fewer); otherwise it is drawn by DrawQuad before them.
  static HRESULT DrawCopiesOverBase(const copy_base_t& base, D3DTexture* texture, const QuadRect* dests,
                                    std::size_t count, const QuadRect& area, const QuadRect* source, D3DCOLOR color);
  // The same with integer rectangles.
  static HRESULT Draw(D3DTexture* texture, const RECT* dest, const RECT* source, D3DCOLOR color, float angle = 0.0f);
  // Stage-0 texture, the vertex format and a two-triangle strip from user memory.
  static HRESULT DrawPrimitive(D3DTexture* texture, DWORD fvf, const void* vertices, UINT stride);

  std::string name;
  CountedRef<IDirect3DTexture9> texture;          // null when creation failed or during a device reset
  int width = 0, height = 0;                      // allocated
  int used_width = 0, used_height = 0;            // the part holding the picture (a caller may lower it)
  int image_width = 0, image_height = 0;          // the picture as loaded (after the divisor)
  int file_width = 0, file_height = 0;            // the picture's size in its file
  bool shared = false;                            // found by path for later loads
  int grid_cell_width = 0, grid_cell_height = 0;  // cells of a grid texture (LoadGridTexture)

  // How the Direct3D texture was made (for the device reset).
  UINT levels = 0;
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_MANAGED;

 private:
  friend void TextureDeviceReset(int phase, BOOL ok, void* user);
  ~D3DTexture() override;
  void Lose();
  void Restore();

  std::vector<std::uint8_t> backup_;  // RGBA8 of level 0
  std::string source_;                // the picture file it was made from, if any
  int source_divisor_ = 1;            // the load divisor it was made with
};

using D3DTextureRef = CountedRef<D3DTexture>;

// A texture of the picture at `path`: without `unique` an already loaded shared texture of that path
// gets one more reference; otherwise (or when none is loaded) a new one is made. E_FAIL without a
// device; negative and *out null on failure (logged).
HRESULT LoadTexture(const char* path, D3DTexture** out, bool unique = false, D3DFORMAT format = D3DFMT_UNKNOWN,
                    D3DPOOL pool = D3DPOOL_MANAGED);
// The texture named `name` (compared without case, either separator) or null; `shared_only` skips
// unshared ones, a non-zero `format` must match. Takes no reference: use FindTextureRef to keep it.
D3DTexture* FindTexture(const char* name, bool shared_only = false, D3DFORMAT format = D3DFMT_UNKNOWN);
D3DTextureRef FindTextureRef(const char* name, bool shared_only = false, D3DFORMAT format = D3DFMT_UNKNOWN);

// A new texture in the list; E_OUTOFMEMORY when the record cannot be had; *out null on failure.
HRESULT CreateEmptyTexture(D3DTexture** out, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool);
// A texture from the bytes of a picture file, in `format` (0 = the file's own), with TextureMipLevels
// levels.
HRESULT CreateTextureFromMemory(const void* bytes, std::size_t count, D3DTexture** out,
                                D3DFORMAT format = D3DFMT_UNKNOWN);
// An unshared texture of the picture at `path`, divided into cells of the given size (icon sheets).
HRESULT LoadGridTexture(const char* path, int cell_width, int cell_height, D3DTexture** out);

// Paints the picture of `image_file` into the texture with its top left at (x, y), clipped.
HRESULT GetImageFileRect(const char* image_file, D3DTexture* texture, int x, int y);

// Names a texture (the name FindTexture looks for). E_OUTOFMEMORY when the name cannot be stored.
HRESULT SetD3DObjectName(D3DTexture* texture, const char* name);

// Textures in the list now.
std::size_t TextureCount();
// A count that moves on whenever a texture joins or leaves the list or is named (by a load or
// SetD3DObjectName): what a caller remembers of a lookup by name holds while the count stays.
std::uint64_t TextureListGeneration();

// Makes sure the texture list hears of the current device's resets (done on every texture creation).
void RegisterTextureResetListener();
// The listener itself (phase 0 before, 1 after a reset).
void TextureDeviceReset(int phase, BOOL ok, void* user);

// Writes RGBA8 rows into `area` of a texture's level 0, through its memory when it has any, else
// through a copy (render targets).
HRESULT WriteTextureRGBA(IDirect3DTexture9* texture, const RECT& area, const std::uint8_t* rgba, UINT pitch);
