// One scenario-page frame at 1280 × 720 on the gl backend (headless, Mesa llvmpipe): a full-screen
// background picture, the message window's frame picture, and the three planes of its text texture
// (shadow and mask darkening with ZERO / INVSRCCOLOR, the words adding with ONE / ONE), all alpha
// blended with the texture-modulate stage the game sets, then presented. The same quads are drawn in
// the same run by a trivial one-texture-modulate GL program in a second context on the same window,
// and the benchmark reports the device's frame time over the trivial frame's ("ratio"): what the
// fixed-function emulation costs above the least any program could pay. Aim: ratio at most 1.5.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "headless_window.h"
#include "platform/d3d9/device.h"
#include "platform/gl/gl_loader.h"
#include "platform/gl/gl_translate.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kTextHalf = 160;  // height of each half of the message text texture
constexpr int kWindowTop = kHeight - 200;

struct Picture {
  int width, height;
  D3DFORMAT format;
  std::uint8_t alpha;  // of every texel
};

// A quad of the page: where it lands, which picture it samples, how it blends.
struct PageQuad {
  float x, y, w, h;
  int picture;
  float v0, v1;  // rows of the picture it samples
  DWORD src_blend, dest_blend;
};

const Picture kPictures[] = {
    {kWidth, kHeight, D3DFMT_A8R8G8B8, 255},        // background
    {kWidth, 200, D3DFMT_A8R8G8B8, 160},            // message window frame
    {kWidth, 2 * kTextHalf, D3DFMT_A8R8G8B8, 255},  // text: mask half over word half
};

const PageQuad kQuads[] = {
    {0, 0, kWidth, kHeight, 0, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {0, kWindowTop, kWidth, 200, 1, 0, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {2, kWindowTop + 2, kWidth, kTextHalf, 2, 0, 0.5f, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},  // shadow
    {0, kWindowTop, kWidth, kTextHalf, 2, 0, 0.5f, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},      // mask
    {0, kWindowTop, kWidth, kTextHalf, 2, 0.5f, 1, D3DBLEND_ONE, D3DBLEND_ONE},               // words
};

// Texels of a picture: a soft pattern, mostly black for the text texture as a page's text is.
std::vector<std::uint8_t> Texels(const Picture& p, int index) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* t = &rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      const bool ink = index != 2 || ((x / 14 + y / 20) % 5 == 0 && x % 14 < 10);
      t[0] = ink ? static_cast<std::uint8_t>(x * 255 / p.width) : 0;
      t[1] = ink ? static_cast<std::uint8_t>(y * 255 / p.height) : 0;
      t[2] = ink ? 128 : 0;
      t[3] = p.alpha;
    }
  return rgba;
}

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

void QuadVertices(const PageQuad& q, TVertex out[4]) {
  const float x1 = q.x + q.w, y1 = q.y + q.h;
  out[0] = {q.x, q.y, 0, 1, 0xFFFFFFFFu, 0, q.v0};
  out[1] = {x1, q.y, 0, 1, 0xFFFFFFFFu, 1, q.v0};
  out[2] = {q.x, y1, 0, 1, 0xFFFFFFFFu, 0, q.v1};
  out[3] = {x1, y1, 0, 1, 0xFFFFFFFFu, 1, q.v1};
}

void* Lookup(const char* name) { return SDL_GL_GetProcAddress(name); }

// The page drawn through the device as the game draws its planes: one vertex buffer per plane.
class DevicePage {
 public:
  bool Open(platform::Window& window, std::string* error) {
    D3DPRESENT_PARAMETERS pp = bench::BackBufferParameters(kWidth, kHeight);
    if (FAILED(window.CreateDevice(pp, &dev_, error))) return false;
    for (int i = 0; i < 3; ++i) {
      const Picture& p = kPictures[i];
      dev_->CreateTexture(static_cast<UINT>(p.width), static_cast<UINT>(p.height), 1, 0, p.format, D3DPOOL_MANAGED,
                          &textures_[i]);
      const std::vector<std::uint8_t> texels = Texels(p, i);
      textures_[i]->UpdateFromRGBA(0, nullptr, texels.data(), static_cast<UINT>(p.width) * 4);
    }
    for (int i = 0; i < 5; ++i) {
      dev_->CreateVertexBuffer(4 * sizeof(TVertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &buffers_[i], nullptr);
      void* data = nullptr;
      buffers_[i]->Lock(0, 0, &data, 0);
      QuadVertices(kQuads[i], static_cast<TVertex*>(data));
      buffers_[i]->Unlock();
    }
    // The states the scenario screen sets for its planes.
    dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    dev_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGENABLE, FALSE);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    dev_->SetFVF(kFvf);
    return true;
  }
  ~DevicePage() {
    if (!dev_) return;
    dev_->SetTexture(0, nullptr);
    dev_->SetStreamSource(0, nullptr, 0, 0);
    for (auto* b : buffers_) b->Release();
    for (auto* t : textures_) t->Release();
    dev_->Release();
  }

  void Draw() {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev_->BeginScene();
    for (int i = 0; i < 5; ++i) {
      const PageQuad& q = kQuads[i];
      dev_->SetRenderState(D3DRS_SRCBLEND, q.src_blend);
      dev_->SetRenderState(D3DRS_DESTBLEND, q.dest_blend);
      dev_->SetStreamSource(0, buffers_[i], 0, sizeof(TVertex));
      dev_->SetTexture(0, textures_[q.picture]);
      dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    dev_->EndScene();
    dev_->Present(nullptr, nullptr, nullptr, nullptr);
  }

 private:
  static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  IDirect3DDevice9* dev_ = nullptr;
  IDirect3DTexture9* textures_[3] = {};
  IDirect3DVertexBuffer9* buffers_[5] = {};
};

// The same page through one trivial program (texture times vertex colour) in a context of its own,
// into a target of the same size with a depth buffer, copied to the window the same way.
class TrivialPage {
 public:
  bool Open(platform::Window& window, const gl::Functions& f) {
    window_ = window.Handle();
    device_context_ = SDL_GL_GetCurrentContext();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    f_ = f;
    const char* vs = R"(#version 330 core
in vec4 a_position; in vec4 a_color; in vec2 a_uv;
out vec4 v_color; out vec2 v_uv;
void main() {
  gl_Position = vec4((a_position.xy + 0.5) / vec2(1280.0, 720.0) * 2.0 - 1.0, 0.0, 1.0);
  v_color = a_color; v_uv = a_uv;
})";
    const char* fs = R"(#version 330 core
in vec4 v_color; in vec2 v_uv; out vec4 frag_color;
uniform sampler2D u_texture;
void main() { frag_color = texture(u_texture, v_uv) * v_color; })";
    program_ = f_.CreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      const GLuint s = f_.CreateShader(type);
      f_.ShaderSource(s, 1, &source, nullptr);
      f_.CompileShader(s);
      f_.AttachShader(program_, s);
      f_.DeleteShader(s);
    }
    f_.BindAttribLocation(program_, 0, "a_position");
    f_.BindAttribLocation(program_, 1, "a_color");
    f_.BindAttribLocation(program_, 2, "a_uv");
    f_.LinkProgram(program_);
    GLint ok = 0;
    f_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    f_.UseProgram(program_);

    f_.GenTextures(3, textures_);
    for (int i = 0; i < 3; ++i) {
      const Picture& p = kPictures[i];
      const std::vector<std::uint8_t> texels = Texels(p, i);
      f_.BindTexture(GL_TEXTURE_2D, textures_[i]);
      f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    f_.GenTextures(1, &target_);
    f_.BindTexture(GL_TEXTURE_2D, target_);
    f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    f_.GenRenderbuffers(1, &depth_);
    f_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    f_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    f_.GenFramebuffers(1, &fbo_);
    f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    f_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    f_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);

    std::vector<TVertex> vertices(20);
    for (int i = 0; i < 5; ++i) QuadVertices(kQuads[i], &vertices[static_cast<std::size_t>(i) * 4]);
    f_.GenVertexArrays(1, &vao_);
    f_.BindVertexArray(vao_);
    f_.GenBuffers(1, &vbo_);
    f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    f_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TVertex)), vertices.data(),
                  GL_STATIC_DRAW);
    f_.EnableVertexAttribArray(0);
    f_.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(TVertex), nullptr);
    f_.EnableVertexAttribArray(1);
    f_.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TVertex), reinterpret_cast<void*>(16));
    f_.EnableVertexAttribArray(2);
    f_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TVertex), reinterpret_cast<void*>(20));
    f_.Viewport(0, 0, kWidth, kHeight);
    f_.Enable(GL_BLEND);
    f_.Enable(GL_DEPTH_TEST);
    f_.DepthFunc(GL_LEQUAL);
    f_.DepthMask(GL_FALSE);
    SDL_GL_MakeCurrent(window_, device_context_);
    return true;
  }
  ~TrivialPage() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (device_context_) SDL_GL_MakeCurrent(window_, device_context_);
  }

  // Draws and presents the page in the trivial context, waits for it, and makes the device's context
  // current again.
  void DrawAndFinish() {
    SDL_GL_MakeCurrent(window_, context_);
    f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    f_.ClearColor(0, 0, 0, 1);
    f_.DepthMask(GL_TRUE);
    f_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f_.DepthMask(GL_FALSE);
    for (int i = 0; i < 5; ++i) {
      const PageQuad& q = kQuads[i];
      const GLenum src = gl::BlendFactorOf(q.src_blend), dest = gl::BlendFactorOf(q.dest_blend);
      f_.BlendFuncSeparate(src, dest, src, dest);
      f_.BindTexture(GL_TEXTURE_2D, textures_[q.picture]);
      f_.DrawArrays(GL_TRIANGLE_STRIP, i * 4, 4);
    }
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    f_.BlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window_);
    f_.Finish();
    SDL_GL_MakeCurrent(window_, device_context_);
  }

 private:
  gl::Functions f_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext device_context_ = nullptr, context_ = nullptr;
  GLuint program_ = 0, textures_[3] = {}, target_ = 0, depth_ = 0, fbo_ = 0, vao_ = 0, vbo_ = 0;
};

void BM_PageFrame(benchmark::State& state) {
  platform::Window* window = bench::SharedHeadlessWindow(kWidth, kHeight);
  std::string error;
  DevicePage device;
  if (!window || !device.Open(*window, &error)) {
    state.SkipWithError(("no GL device: " + error).c_str());
    return;
  }
  gl::Functions f;
  const char* missing = nullptr;
  TrivialPage trivial;
  if (!f.Load(Lookup, &missing) || !trivial.Open(*window, f)) {
    state.SkipWithError("no trivial GL program");
    return;
  }
  // Warm both: the device compiles what it needs on its first frames.
  for (int i = 0; i < 3; ++i) {
    device.Draw();
    f.Finish();
    trivial.DrawAndFinish();
  }
  using Clock = std::chrono::steady_clock;
  double device_seconds = 0, trivial_seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    device.Draw();
    f.Finish();
    const auto t1 = Clock::now();
    trivial.DrawAndFinish();
    const auto t2 = Clock::now();
    const double d = std::chrono::duration<double>(t1 - t0).count();
    device_seconds += d;
    trivial_seconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(d);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["device_ms"] = device_seconds / n * 1e3;
  state.counters["trivial_ms"] = trivial_seconds / n * 1e3;
  state.counters["ratio"] = trivial_seconds > 0 ? device_seconds / trivial_seconds : 0;
}

}  // namespace

// The reported time is the device's frame; the trivial frame is timed beside it.
BENCHMARK(BM_PageFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
