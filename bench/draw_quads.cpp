// 10,000 small textured quads drawn through DrawPrimitiveUP in one frame, on the null backend (the
// device's own cost) and on the gl backend (headless, Mesa llvmpipe). The per-draw time of gl minus
// that of null is the backend's overhead per draw. "same texture" quads batch into few GL draws;
// "two textures" alternate the texture between quads (carried inside the batch through per-vertex
// texture units); "separate draws" sends every quad as its own GL draw with no state change; "own
// world" sends every quad as its own draw under a world matrix of its own (which the pre-transformed
// quads do not use), so each draw also carries new shader inputs, as the models of a scene do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless_window.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"
#include "platform/d3dx9_math.h"
#include "platform/window.h"

namespace {

constexpr int kQuads = 10000;
constexpr UINT kSize = 256;

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

D3DPRESENT_PARAMETERS Params() {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = kSize;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  return pp;
}

void DrawFrame(benchmark::State& state, IDirect3DDevice9* dev, int mode) {
  IDirect3DTexture9* tex[2] = {};
  const std::vector<std::uint8_t> texels(8 * 8 * 4, 200);
  for (auto& t : tex) {
    dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    t->UpdateFromRGBA(0, nullptr, texels.data(), 8 * 4);
  }
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  IDirect3DSurface9* bb = nullptr;
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    dev->SetTexture(0, tex[0]);
    for (int i = 0; i < kQuads; ++i) {
      if (mode == 1) dev->SetTexture(0, tex[i & 1]);
      if (mode == 3) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, static_cast<float>(i), 0.0f, 0.0f);
        dev->SetTransform(D3DTS_WORLD, &world);
      }
      const float x = static_cast<float>((i * 8) % kSize), y = static_cast<float>((i / 32 * 8) % kSize);
      const TVertex q[4] = {{x, y, 0, 1, 0xFFFFFFFFu, 0, 0},
                            {x + 8, y, 0, 1, 0xFFFFFFFFu, 1, 0},
                            {x, y + 8, 0, 1, 0xFFFFFFFFu, 0, 1},
                            {x + 8, y + 8, 0, 1, 0xFFFFFFFFu, 1, 1}};
      dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TVertex));
      if (mode == 2) dev->Backend().Flush();
    }
    // Reading the frame back waits until it is really drawn.
    dev->ReadPixelsRGBA(bb, &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  // Seconds per draw (printed with an SI prefix: "3.2u" is 3.2 microseconds).
  state.counters["per_draw"] = benchmark::Counter(static_cast<double>(kQuads) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  dev->SetTexture(0, nullptr);
  bb->Release();
  for (auto* t : tex) t->Release();
}

void BM_DrawQuads_Null(benchmark::State& state) {
  IDirect3DDevice9* dev = nullptr;
  IDirect3DDevice9::Create(d3d9::MakeNullBackend(), Params(), &dev);
  DrawFrame(state, dev, static_cast<int>(state.range(0)));
  dev->Release();
}

void BM_DrawQuads_Gl(benchmark::State& state) {
  platform::Window* window = bench::SharedHeadlessWindow(static_cast<int>(kSize), static_cast<int>(kSize));
  IDirect3DDevice9* dev = nullptr;
  std::string error;
  if (!window || FAILED(window->CreateDevice(Params(), &dev, &error))) {
    state.SkipWithError(("no GL device: " + error).c_str());
    return;
  }
  DrawFrame(state, dev, static_cast<int>(state.range(0)));
  dev->Release();
}

}  // namespace

// Argument: 0 = one texture for all quads, 1 = two textures alternating, 2 = one texture with every
// quad sent as a GL draw of its own, 3 = every quad a draw of its own under a world matrix of its own.
BENCHMARK(BM_DrawQuads_Null)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawQuads_Gl)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
