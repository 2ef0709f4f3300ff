// The OpenGL 3.3 core functions the drawing backend uses, loaded once through the context's
// procedure lookup (SDL_GL_GetProcAddress or eglGetProcAddress). No extension loader library.
#pragma once

#include <GL/glcorearb.h>

namespace gl {

// The required functions, one row each, as a list that takes the macro to apply. Functions expands
// it into members and Load expands it into lookups, so a new row adds both at once. The name is
// written without its prefix, since Load puts "gl" in front: the row for Clear becomes the member
// Clear and a lookup of "glClear". A row here makes its function mandatory, because Load gives up
// at the first null result. GetIntegerv and GetError have to stay in this list, as Load calls them
// for the version check right after it. Each row but the last ends in a backslash.
#define SORVANE_GL_FUNCTIONS(X)                                  \
  X(PFNGLGETSTRINGPROC, GetString)                               \
  X(PFNGLGETERRORPROC, GetError)                                 \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
  X(PFNGLENABLEPROC, Enable)                                     \
  X(PFNGLDISABLEPROC, Disable)                                   \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)       \
  X(PFNGLBLENDCOLORPROC, BlendColor)                             \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                               \
  X(PFNGLDEPTHMASKPROC, DepthMask)                               \
  X(PFNGLDEPTHRANGEPROC, DepthRange)                             \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                       \
  X(PFNGLPOLYGONMODEPROC, PolygonMode)                           \
  X(PFNGLSTENCILFUNCPROC, StencilFunc)                           \
  X(PFNGLSTENCILOPPROC, StencilOp)                               \
  X(PFNGLSTENCILMASKPROC, StencilMask)                           \
  X(PFNGLCULLFACEPROC, CullFace)                                 \
  X(PFNGLFRONTFACEPROC, FrontFace)                               \
  X(PFNGLCOLORMASKPROC, ColorMask)                               \
  X(PFNGLSCISSORPROC, Scissor)                                   \
  X(PFNGLVIEWPORTPROC, Viewport)                                 \
  X(PFNGLCLEARCOLORPROC, ClearColor)                             \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                             \
  X(PFNGLCLEARSTENCILPROC, ClearStencil)                         \
  X(PFNGLCLEARPROC, Clear)                                       \
  X(PFNGLGENTEXTURESPROC, GenTextures)                           \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                     \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                           \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                     \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                           \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)               \
  X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)               \
  X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)             \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
  X(PFNGLREADPIXELSPROC, ReadPixels)                             \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                             \
  X(PFNGLDRAWBUFFERPROC, DrawBuffer)                             \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                     \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                           \
  X(PFNGLFENCESYNCPROC, FenceSync)                               \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                     \
  X(PFNGLDELETESYNCPROC, DeleteSync)                             \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                     \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
  X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)         \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLUNIFORM1IVPROC, Uniform1iv)                             \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                 \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)         \
  X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, GetActiveUniformBlockiv)   \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)           \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                     \
  X(PFNGLBINDBUFFERRANGEPROC, BindBufferRange)                   \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)     \
  X(PFNGLFLUSHPROC, Flush)                                       \
  X(PFNGLFINISHPROC, Finish)

// Functions of OpenGL 4.1 that the backend uses when the context has them (programs of one stage
// each, combined in pipelines), and does without otherwise.
#define SORVANE_GL_SEPARATE_STAGE_FUNCTIONS(X)               \
  X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)           \
  X(PFNGLGENPROGRAMPIPELINESPROC, GenProgramPipelines)       \
  X(PFNGLDELETEPROGRAMPIPELINESPROC, DeleteProgramPipelines) \
  X(PFNGLBINDPROGRAMPIPELINEPROC, BindProgramPipeline)       \
  X(PFNGLUSEPROGRAMSTAGESPROC, UseProgramStages)             \
  X(PFNGLPROGRAMUNIFORM1IPROC, ProgramUniform1i)             \
  X(PFNGLPROGRAMUNIFORM1IVPROC, ProgramUniform1iv)

// A table of GL entry points, called like methods, as in f.Clear(mask). The pointers are null
// until Load fills them in list order. When a required function is missing from a fresh table,
// those before it are set, while it and those after it stay null, so the table is not ready for
// drawing. A non-null separate-stage pointer does not prove that its function may be called: Load
// looks these up on a 3.3 context too, and a lookup can return an address there. Test
// separate_stages before using them. PresentProgram keeps a reference to the table, so the table
// must outlive it.
struct Functions {
// Turns a row into a data member: X(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear =
// nullptr;". The semicolon belongs to this macro because the lists put nothing between their rows.
// The null initialiser gives every pointer a defined value before Load runs, which lets code test
// whether a function is there, as the destructor of PresentProgram does with DeleteProgram. The
// macro is undefined again after the two expansions, so its name does not reach the files that
// include this header.
#define SORVANE_GL_DECLARE(type, name) type name = nullptr;
  // Both lists expand into the same struct, so a name may stand in only one of them: a second row
  // with the same name would declare the member twice and fail to compile. Which list a function
  // is in does not show in its member, only in what Load does when the lookup returns null. A
  // missing function of the first list makes Load return false with its name in `missing`, while
  // one of the second list clears separate_stages and loading goes on. Moving a row between the
  // lists therefore changes which contexts are accepted.
  SORVANE_GL_FUNCTIONS(SORVANE_GL_DECLARE)
  SORVANE_GL_SEPARATE_STAGE_FUNCTIONS(SORVANE_GL_DECLARE)
#undef SORVANE_GL_DECLARE
  // The context is OpenGL 4.1 or later and every separate-stage function loaded.
  bool separate_stages = false;

  // Loads every function; false (with the first missing name in `missing`) when one of the 3.3
  // core ones is absent. Needs the context current (it reads the context's version).
  bool Load(void* (*lookup)(const char* name), const char** missing);
};

}  // namespace gl
