#include "platform/gl/gl_backend_impl.h"

#include <algorithm>
#include <iterator>

#include "platform/d3d9/format.h"

namespace gl {

void GlBackend::SendVertexBlock() {
  // Each block at a whole number of blocks into the ring; its window starts at a whole number of
  // windows (a multiple of 256 bytes, so of the drivers' binding alignment).
  const std::size_t at = vertex_block_stream_.Write(f_, &block_, sizeof block_, sizeof block_);
  std::size_t start = at - at % kWindowBytes;
  if (start % block_align_ != 0) start = at;  // an alignment above 256 bytes: a window per block
  window_slot_ = static_cast<int>((at - start) / sizeof block_);
  if (window_store_ == vertex_block_stream_.Stores() && start == window_start_) return;
  const std::size_t size = std::min(kWindowBytes, vertex_block_stream_.Capacity() - start);
  f_.BindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionBinding, vertex_block_stream_.Name(),
                     static_cast<GLintptr>(start), static_cast<GLsizeiptr>(size));
  window_start_ = start;
  window_store_ = vertex_block_stream_.Stores();
}

void GlBackend::SendBlock() {
  // Each stage's binding holds a block equal to the one last sent in what that stage reads.
  const bool vertex = !block_sent_ || VertexInputsDiffer(block_, sent_block_);
  const bool pixel = !block_sent_ || PixelInputsDiffer(block_, sent_block_);
  if (vertex) SendVertexBlock();
  if (pixel) {
    const std::size_t at = pixel_block_stream_.Write(f_, &block_, sizeof block_, block_align_);
    f_.BindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionPixelBinding, pixel_block_stream_.Name(),
                       static_cast<GLintptr>(at), sizeof block_);
  }
  if (vertex || pixel) {
    sent_block_ = block_;
    block_sent_ = true;
    // The program specialised for the state that chooses code paths (built the first time it is seen).
    block_program_ = programs_.ProgramFor(KeyOf(block_));
  }
  if (!(block_program_ == program_)) {
    // A pipeline runs only while no program is in use.
    f_.UseProgram(block_program_.program);
    if (block_program_.pipeline) f_.BindProgramPipeline(block_program_.pipeline);
    program_ = block_program_;
  }
  if (!block_program_) return;
  const GLuint vertex_program = block_program_.vertex;
  auto [it, added] = program_slots_.try_emplace(vertex_program);
  if (added) it->second.location = f_.GetUniformLocation(vertex_program, "u_ff_slot");
  if (it->second.slot != window_slot_ && it->second.location >= 0) {
    if (block_program_.pipeline)
      f_.ProgramUniform1i(vertex_program, it->second.location, window_slot_);
    else
      f_.Uniform1i(it->second.location, window_slot_);
    it->second.slot = window_slot_;
  }
}

void GlBackend::SetupAttributes(const VertexLayout& l, UINT stride, std::size_t base, bool effect) {
  const GLsizei st = static_cast<GLsizei>(stride);
  // An element as GL reads it: floats as they are, colours as normalised BGRA bytes, the integer
  // types as numbers (the N types normalised).
  auto attribute = [&](GLuint slot, const VertexInput& in, float d0, float d1, float d2, float d3) {
    if (in.offset < 0) {
      f_.DisableVertexAttribArray(slot);
      f_.VertexAttrib4f(slot, d0, d1, d2, d3);
      return;
    }
    GLint size = static_cast<GLint>(d3d9::DeclTypeComponents(in.type));
    GLenum type = GL_FLOAT;
    GLboolean norm = GL_FALSE;
    switch (in.type) {
      case D3DDECLTYPE_D3DCOLOR:
        size = GL_BGRA, type = GL_UNSIGNED_BYTE, norm = GL_TRUE;
        break;
      case D3DDECLTYPE_UBYTE4:
      case D3DDECLTYPE_UBYTE4N:
        type = GL_UNSIGNED_BYTE, norm = in.type == D3DDECLTYPE_UBYTE4N;
        break;
      case D3DDECLTYPE_SHORT2:
      case D3DDECLTYPE_SHORT4:
      case D3DDECLTYPE_SHORT2N:
      case D3DDECLTYPE_SHORT4N:
        type = GL_SHORT, norm = in.type == D3DDECLTYPE_SHORT2N || in.type == D3DDECLTYPE_SHORT4N;
        break;
      case D3DDECLTYPE_USHORT2N:
      case D3DDECLTYPE_USHORT4N:
        type = GL_UNSIGNED_SHORT, norm = GL_TRUE;
        break;
      default:
        break;
    }
    f_.EnableVertexAttribArray(slot);
    f_.VertexAttribPointer(slot, size, type, norm, st,
                           reinterpret_cast<const void*>(base + static_cast<std::size_t>(in.offset)));
  };
  attribute(kAttrPosition, l.position, 0, 0, 0, 1);
  attribute(kAttrNormal, l.normal, 0, 0, 0, 0);
  attribute(kAttrDiffuse, l.diffuse, 1, 1, 1, 1);
  attribute(kAttrSpecular, l.specular, 0, 0, 0, 0);
  attribute(kAttrPointSize, l.point_size, 1, 0, 0, 0);
  if (effect) {
    attribute(kAttrTex0, l.tex[0], 0, 0, 0, 1);
    attribute(kAttrTex0 + 1, l.tex[1], 0, 0, 0, 1);
    attribute(kAttrTangent, l.tangent, 1, 0, 0, 0);
    attribute(kAttrBinormal, l.binormal, 0, 1, 0, 0);
    return;
  }
  for (int i = 0; i < kShaderStages; ++i) attribute(kAttrTex0 + i, l.tex[tex_sets_[i]], 0, 0, 0, 1);
  attribute(kAttrTangent, VertexInput{}, 1, 0, 0, 0);
  attribute(kAttrBinormal, VertexInput{}, 0, 1, 0, 0);
}

void GlBackend::PointAttributes(GLuint buffer, std::size_t base, const VertexLayout& layout, UINT stride, bool effect) {
  StoreAttributes wanted;
  wanted.valid = true;
  wanted.buffer = buffer;
  wanted.base = base;
  wanted.layout = layout;
  wanted.stride = stride;
  wanted.effect = effect;
  if (!effect) std::copy(std::begin(tex_sets_), std::end(tex_sets_), std::begin(wanted.tex_sets));
  if (wanted == store_attributes_) return;
  f_.BindBuffer(GL_ARRAY_BUFFER, buffer);
  SetupAttributes(layout, stride, base, effect);
  store_attributes_ = wanted;
}

bool GlBackend::PrepareProgram() {
  if (effect_active_) return effect_ready_;  // an effect program that does not build: said once, nothing drawn
  SendBlock();
  return true;
}

void GlBackend::CountStores() {
  const std::uint64_t stores = RingStores();
  stats_.stores += stores - counted_stores_;
  counted_stores_ = stores;
}

void GlBackend::Submit(GLenum mode, const VertexLayout& layout, UINT stride, const std::uint8_t* vertices,
                       std::size_t vertex_bytes, const std::uint32_t* indices, std::size_t index_count) {
  if (!PrepareProgram()) return;
  stats_.streamed += vertex_bytes + index_count * sizeof *indices;
  const std::size_t index_at = index_stream_.Write(f_, indices, index_count * 4);
  // At a whole number of vertices into the store, so that the draw reaches them by a base vertex.
  const std::size_t vertex_at = vertex_stream_.Write(f_, vertices, vertex_bytes, stride);
  if (unit_batch_) {
    // The unit attribute reads its own stream from the batch's first vertex: no base vertex.
    SetupAttributes(layout, stride, vertex_at, effect_active_);
    store_attributes_.valid = false;
    f_.DrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(index_at));
  } else {
    PointAttributes(vertex_stream_.Name(), 0, layout, stride, effect_active_);
    f_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(index_at), static_cast<GLint>(vertex_at / stride));
  }
  ++stats_.submitted;
  CountStores();
}

GLuint GlBackend::Resident(D3DBufferResource9& buffer, GLenum target) {
  const std::vector<std::uint8_t>& data = buffer.Data();
  if (data.empty()) return 0;
  if (!buffer.backend_handle) {
    GLuint name = 0;
    f_.GenBuffers(1, &name);
    if (!name) return 0;
    buffer.backend_handle = name;
    buffer.backend_version = 0;
  }
  if (buffer.backend_version != buffer.Version()) {
    // A fresh store each time: draws still reading the old contents keep them, none waits.
    f_.BindBuffer(target, buffer.backend_handle);
    f_.BufferData(target, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    buffer.backend_version = buffer.Version();
    ++stats_.uploads;
  }
  return buffer.backend_handle;
}

void GlBackend::DestroyBuffer(D3DBufferResource9& buffer) {
  if (!buffer.backend_handle) return;
  GLuint name = buffer.backend_handle;
  if (store_attributes_.buffer == name) store_attributes_.valid = false;
  f_.DeleteBuffers(1, &name);
  buffer.backend_handle = 0;
  buffer.backend_version = 0;
}

bool GlBackend::DrawKept(const DrawCall& call, GLenum mode) {
  if (call.type != D3DPT_TRIANGLELIST && call.type != D3DPT_LINELIST && call.type != D3DPT_POINTLIST) return false;
  const bool indexed = call.indices != nullptr;
  if (indexed && !call.index_buffer) return false;
  const GLuint vertices = Resident(*call.vertex_buffer, GL_ARRAY_BUFFER);
  const GLuint indices = indexed ? Resident(*call.index_buffer, GL_ELEMENT_ARRAY_BUFFER) : 0;
  if (!vertices || (indexed && !indices)) return false;
  if (!PrepareProgram()) return true;
  // The attributes read from the start of the buffer's first whole vertex; the draw names its vertex
  // 0 as a base vertex.
  PointAttributes(vertices, call.vertex_offset % call.stride, call.layout, call.stride, effect_active_);
  const auto first = static_cast<GLint>(call.vertex_offset / call.stride);
  if (indexed) {
    f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    f_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(call.index_count),
                              call.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(call.index_offset), first);
  } else {
    f_.DrawArrays(mode, first, static_cast<GLsizei>(call.vertex_count));
  }
  ++stats_.submitted;
  CountStores();
  return true;
}

}  // namespace gl
