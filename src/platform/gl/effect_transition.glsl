// The "transition" effect program: a picture that appears through a rule image. The picture is the
// texture of stage 0 tinted by the diffuse colour; the rule image's alpha (stage 1) says where it
// shows first. As the diffuse alpha runs from 0 to 1 the picture shows where the rule is highest
// first and everywhere at the end; softness (the "Smooth" parameter) is the width of the soft edge
// in rule units (0 gives a hard edge).
vec4 TransitionEffect(vec4 picture, vec4 diffuse, float rule, float softness) {
  float s = max(softness, 1.0 / 255.0);
  float shown = clamp((rule + diffuse.a * (1.0 + s) - 1.0) / s, 0.0, 1.0);
  return vec4(picture.rgb * diffuse.rgb, picture.a * shown);
}
