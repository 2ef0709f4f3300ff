// The drawing device, shaped like IDirect3DDevice9 as the game uses it: states by their Direct3D
// numbers with Get counterparts that return exactly what was set, FVF draws from user memory and
// from buffers, clears, viewport and scissor, render targets, copies and read-backs, transforms,
// lights, material, clip planes, reference-counted objects, lost device and Reset. The device checks
// arguments and keeps every state; the backend it was made with does the drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3d9/device_state.h"
#include "platform/d3d9/error_text.h"
#include "platform/d3d9/resources.h"

class IDirect3DDevice9 final : public IUnknownObject {
 public:
  // Makes a device drawing through `backend` with a back buffer (and, when asked, a depth-stencil
  // buffer) as the present parameters describe.
  static HRESULT Create(std::unique_ptr<d3d9::DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params,
                        IDirect3DDevice9** device);

  // Lost device: the platform marks the device lost (the window lost its surface); until Reset,
  // TestCooperativeLevel answers D3DERR_DEVICENOTRESET, Present D3DERR_DEVICELOST and draws do nothing.
  HRESULT TestCooperativeLevel() const;
  void MarkLost() { lost_ = true; }
  // Remakes the back buffer and depth buffer and returns every state to its initial value. Fails
  // with D3DERR_INVALIDCALL while objects of the default pool other than the device's own are alive.
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirty_region);
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }

  HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT ShowCursor(BOOL show);
  HRESULT EvictManagedResources() { return D3D_OK; }
  UINT GetAvailableTextureMem() const { return 512u << 20; }

  // Objects.
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, void* shared_handle = nullptr);
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, void* shared_handle = nullptr);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             void* shared_handle = nullptr);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            void* shared_handle = nullptr);
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, void* shared_handle = nullptr);
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                    void* shared_handle = nullptr);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, void* shared_handle = nullptr);

  // Targets and copies.
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
  // Also sets the viewport and the scissor rectangle to the whole new target.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest);
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter);
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color);
  // Reads a colour surface (render target, back buffer, level of a texture) as RGBA8 rows, top first.
  HRESULT ReadPixelsRGBA(IDirect3DSurface9* surface, std::vector<std::uint8_t>* rgba);
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

  // States.
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) const;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect) const;
  HRESULT SetMaterial(const D3DMATERIAL9* material);
  HRESULT GetMaterial(D3DMATERIAL9* material) const;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) const;
  HRESULT LightEnable(DWORD index, BOOL enable);
  HRESULT GetLightEnable(DWORD index, BOOL* enable) const;
  HRESULT SetClipPlane(DWORD index, const float* plane);
  HRESULT GetClipPlane(DWORD index, float* plane) const;
  // The pixel program in place of the texture stages (kPixelProgramFixed: the stages) and its float
  // registers, four floats each: what SetPixelShader and SetPixelShaderConstantF are to a device
  // with compiled shaders.
  HRESULT SetPixelProgram(DWORD program);
  HRESULT GetPixelProgram(DWORD* program) const;
  HRESULT SetPixelProgramConstantF(UINT start, const float* data, UINT count);
  HRESULT GetPixelProgramConstantF(UINT start, float* data, UINT count) const;
  // The effect program in place of both stages (kEffectProgramNone: the pipeline) and the values it
  // reads by name: what vertex and pixel shaders and their constants are to a device with compiled
  // shaders. A value replaces whatever that name held; the values stay until the device is reset,
  // but setting no program lets go of the textures among them.
  HRESULT SetEffectProgram(DWORD program);
  HRESULT GetEffectProgram(DWORD* program) const;
  // Fails for a value whose bytes do not fit its type (a texture carries none, a block some).
  HRESULT SetEffectValue(const char* name, const d3d9::EffectValue& value);
  // The value of that name, or null when none was set.
  const d3d9::EffectValue* GetEffectValue(const char* name) const;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) const;
  // The 2D texture of a stage (null when none or a cube texture is bound), with a reference.
  HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture) const;

  // Geometry.
  // The vertex layout is an FVF or a declaration, whichever was set last.
  HRESULT SetFVF(DWORD fvf);
  HRESULT GetFVF(DWORD* fvf) const;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
  // The declaration set, or one made from the FVF set; null when neither is.
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) const;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) const;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_index, UINT vertex_count,
                               UINT start_index, UINT primitive_count);
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride);
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_index, UINT vertex_count, UINT primitive_count,
                                 const void* indices, D3DFORMAT index_format, const void* vertices, UINT stride);

  d3d9::DeviceBackend& Backend() { return *backend_; }
  const d3d9::DeviceBackend& Backend() const { return *backend_; }
  const d3d9::DeviceState& State() const { return state_; }
  // Objects of the default pool alive now, besides the device's own back and depth buffers.
  UINT DefaultPoolObjects() const;

  // Vertices a primitive count of a type uses.
  static UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitive_count);

 private:
  friend class IDirect3DResource9;
  IDirect3DDevice9(std::unique_ptr<d3d9::DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params);
  ~IDirect3DDevice9() override;
  HRESULT MakeSwapChain();
  void ReleaseBindings();
  void Register(IDirect3DResource9* resource) { resources_.insert(resource); }
  void Unregister(IDirect3DResource9* resource) { resources_.erase(resource); }
  // Flushes held-back draws and marks the groups when a value changes.
  void Changing(std::uint32_t groups) {
    backend_->StateChanging(groups);
    state_.dirty |= groups;
  }
  HRESULT Submit(const d3d9::DrawCall& call);
  // Whether a draw may name the buffer as one it reads straight from: kept, and not being written.
  static bool ReadKept(const D3DBufferResource9& buffer) { return buffer.Kept() && !buffer.Locked(); }
  // The vertices of a layout over several streams, side by side from `first_vertex` of each, into
  // merged_; the number of whole vertices every stream holds (0 when a stream is missing).
  UINT InterleaveStreams(std::int64_t first_vertex);

  std::unique_ptr<d3d9::DeviceBackend> backend_;
  D3DPRESENT_PARAMETERS params_;
  d3d9::DeviceState state_;
  using SurfaceRef = CountedRef<IDirect3DSurface9>;
  SurfaceRef back_buffer_;
  SurfaceRef auto_depth_;
  std::unordered_set<IDirect3DResource9*> resources_;
  bool lost_ = false;
  bool in_scene_ = false;
  std::vector<std::uint8_t> merged_;  // the last interleaved draw of several streams
};
