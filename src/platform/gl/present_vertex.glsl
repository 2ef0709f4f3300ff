// Vertex stage of the present: one triangle over the whole window, made from the vertex index
// alone. The frame's rows are stored top first and the window's first row is its bottom: the
// texture coordinates turn the picture over.
out vec2 v_uv;

void main() {
  const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  vec2 p = corners[gl_VertexID];
  v_uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5);
  gl_Position = vec4(p, 0.0, 1.0);
}
