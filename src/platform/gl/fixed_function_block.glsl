// The inputs of the fixed-function shader. Mirrored member for member by gl::FixedFunctionBlock
// (fixed_function_block.h), which checks the offsets. The two stages read them from blocks of their
// own, bound apart, so that a draw that changes only what one stage reads moves only that stage's
// binding. The vertex stage (FF_WINDOW defined before this text) reads a window of FF_WINDOW
// consecutive inputs and takes the one at u_ff_slot: the models of a scene, each with its own world,
// then change a plain integer from draw to draw and move the window's binding only every
// FF_WINDOW-th draw. (A software driver revalidates the state of every stage when a block's binding
// moves, which costs it several times the draw of a small model.) The fragment stage reads one.
struct FixedFunctionInputs {
  mat4 world;
  mat4 view;
  mat4 projection;
  mat4 normal_matrix;  // inverse transpose of world * view
  mat4 tex_matrix[4];
  vec4 viewport;     // x, y, width, height in pixels
  vec4 depth_range;  // min z, max z
  vec4 global_ambient;
  vec4 mat_diffuse;
  vec4 mat_ambient;
  vec4 mat_specular;
  vec4 mat_emissive;
  vec4 fog_params;  // start, end, density
  vec4 fog_color;
  vec4 texture_factor;
  vec4 stage_constant[4];
  vec4 clip_plane[6];
  vec4 light_diffuse[8];
  vec4 light_specular[8];
  vec4 light_ambient[8];
  vec4 light_position[8];   // view space
  vec4 light_direction[8];  // view space, normalised
  vec4 light_range[8];      // range, falloff, cos(theta/2), cos(phi/2)
  vec4 light_atten[8];      // attenuation 0, 1, 2
  ivec4 light_type[8];      // x: 1 point, 2 spot, 3 directional
  ivec4 tci[4];  // x: set, y: generation (0 pass, 1 normal, 2 position, 3 reflection, 4 sphere), z: transform count, w:
                 // projected
  ivec4 color_op[4];      // op, arg1, arg2, arg0
  ivec4 alpha_op[4];      // op, arg1, arg2, arg0
  ivec4 result_arg;       // per stage: 1 current, 5 temp
  ivec4 has_texture;      // per stage: 0 none, 1 2D, 2 cube
  ivec4 tex_size;         // floats of each vertex texture-coordinate set
  ivec4 material_source;  // diffuse, ambient, specular, emissive: 0 material, 1 colour 1, 2 colour 2
  int pretransformed;
  int has_diffuse;
  int has_specular;
  int has_psize;
  int lighting;
  int normalize;
  int local_viewer;
  int specular_enable;
  int color_vertex;
  int light_count;
  int fog_vertex_mode;  // 0 none: take the specular alpha
  int range_fog;
  int clip_enable;  // bit per clip plane
  int alpha_test;   // comparison 1..8, 0 off
  int fog_enable;
  int fog_table_mode;
  int fog_use_w;
  int unit_batch;  // stage 0 samples u_batch[v_unit]: how many textures it has
  float point_size;
  float mat_power;
  float alpha_ref;           // 0..255
  int pixel_program;         // 0: the texture stages; else a built-in effect program
  vec4 program_constant[4];  // the effect program's float registers
  vec4 stride_pad[2];        // a whole number of 256 bytes, where a window's bindings may start
};
#ifdef FF_WINDOW
layout(std140, row_major) uniform FixedFunction {
  FixedFunctionInputs ff_window[FF_WINDOW];
};
uniform int u_ff_slot;
#define ff ff_window[u_ff_slot]
#else
layout(std140, row_major) uniform FixedFunctionPixel {
  FixedFunctionInputs ff;
};
#endif

// The state a specialised program holds as constants (defined before this text); the general
// program reads all of it from the block.
#ifndef FF_SPECIALISED
#define K_PRETRANSFORMED (ff.pretransformed != 0)
#define K_LIGHTING (ff.lighting != 0)
#define K_SPECULAR (ff.specular_enable != 0)
#define K_TEX_STAGES 4
#define K_COLOR_OP_0 ff.color_op[0]
#define K_COLOR_OP_1 ff.color_op[1]
#define K_COLOR_OP_2 ff.color_op[2]
#define K_COLOR_OP_3 ff.color_op[3]
#define K_ALPHA_OP_0 ff.alpha_op[0]
#define K_ALPHA_OP_1 ff.alpha_op[1]
#define K_ALPHA_OP_2 ff.alpha_op[2]
#define K_ALPHA_OP_3 ff.alpha_op[3]
#define K_RESULT_0 ff.result_arg.x
#define K_RESULT_1 ff.result_arg.y
#define K_RESULT_2 ff.result_arg.z
#define K_RESULT_3 ff.result_arg.w
#define K_TEXTURE_0 ff.has_texture.x
#define K_TEXTURE_1 ff.has_texture.y
#define K_TEXTURE_2 ff.has_texture.z
#define K_TEXTURE_3 ff.has_texture.w
#define K_UNIT_BATCH (ff.unit_batch != 0)
#define K_BATCH_UNITS 8
#define K_TEX_PLAIN 0
#define K_TEX_SET_0 ff.tci[0].x
#define K_TEX_SET_1 ff.tci[1].x
#define K_TEX_SET_2 ff.tci[2].x
#define K_TEX_SET_3 ff.tci[3].x
#define K_ALPHA_TEST ff.alpha_test
#define K_FOG (ff.fog_enable != 0)
#define K_FOG_TABLE ff.fog_table_mode
#define K_PIXEL_PROGRAM ff.pixel_program
#endif
// Which code a program carries at all (numbers the preprocessor reads): a specialised program
// leaves out what its state never runs, so that the compiler neither reads nor folds it away
// afterwards; the general program carries everything.
#ifndef FF_SPECIALISED
#define C_PRETRANSFORMED 1
#define C_TRANSFORMED 1
#define C_LIGHTING 1
#define C_STAGES 4
#define C_PIXEL_PROGRAM 1
#endif
