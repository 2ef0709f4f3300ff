// Fragment stage of the present: the frame's pixel, as the sampler filters it.
uniform sampler2D u_frame;
in vec2 v_uv;
out vec4 frag_color;

void main() { frag_color = vec4(texture(u_frame, v_uv).rgb, 1.0); }
