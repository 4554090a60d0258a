// Folded satin: a height field of folds shaded with anisotropic highlights, rim, sheen and twill.

export const silkBody = `
const float FOLD_TURN = 0.541;

float silkHeight(vec2 q, float t, float bass) {
  float sway = 0.05 * sin(q.y * 2.1 + t * 0.7) * (1.0 + 0.6 * bass);
  float x = q.x + sway;
  float phase = x * 5.6 + 1.1 * sin(q.y * 2.2 + t * 0.35) + t * 0.3;
  float fold = 0.30 * sin(phase) + 0.10 * sin(2.0 * phase + 0.8);
  float crossFold = 0.14 * sin(q.y * 3.4 - t * 0.42 + x * 1.2);
  float fine = 0.018 * sin(x * 17.0 + q.y * 5.0 + t * 0.9);
  return fold + crossFold + fine;
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.40 * u_speed;
  vec2 shift = u_mouse - 0.5;
  vec3 satinA = toLinear(u_colorA);
  vec3 satinB = toLinear(u_colorB);
  vec3 crevice = toLinear(u_colorC);

  float c = cos(FOLD_TURN);
  float s = sin(FOLD_TURN);
  mat2 frame = mat2(c, s, -s, c);
  vec2 q = frame * (p + shift * 0.18);
  const float e = 0.0035;
  float h = silkHeight(q, t, u_bass);
  float hx = silkHeight(q + vec2(e, 0.0), t, u_bass) - h;
  float hy = silkHeight(q + vec2(0.0, e), t, u_bass) - h;
  vec2 slope = transpose(frame) * vec2(hx, hy) / e;
  vec3 n = normalize(vec3(-slope * 0.32, 1.0));
  vec3 v = vec3(0.0, 0.0, 1.0);
  vec3 key = normalize(vec3(-0.45 + shift.x * 1.4, 0.55 + shift.y * 1.4, 0.75));
  vec3 back = normalize(vec3(0.55, -0.35, -0.25));
  vec3 weave = normalize(vec3(transpose(frame) * vec2(0.0, 1.0), 0.0));
  vec3 tangent = normalize(weave - n * dot(weave, n));

  float nv = max(dot(n, v), 0.0);
  float diffuse = max(dot(n, key), 0.0);
  vec3 halfway = normalize(key + v);
  float th = dot(tangent, halfway);
  float aniso = pow(sqrt(max(1.0 - th * th, 0.0)), 60.0);
  float glint = pow(max(dot(n, halfway), 0.0), 82.0);
  float rim = pow(max(dot(reflect(-back, n), v), 0.0), 32.0);
  float sinTheta = sqrt(max(1.0 - nv * nv, 0.0));
  float sheen = pow(sinTheta, 3.2);

  float along = dot(p, vec2(0.7071, 0.7071)) * 110.0 * 6.2831;
  float alias = fwidth(along);
  float twill = (0.5 + 0.5 * sin(along + h * 40.0)) * (1.0 - smoothstep(0.9, 2.4, alias));

  float tint = smoothstep(-0.45, 0.55, h + (1.0 - nv) * 0.6);
  vec3 satin = mix(satinA, satinB, tint);
  float deep = smoothstep(-0.10, -0.45, h);
  satin = mix(satin, crevice, deep * 0.85);
  vec3 color = satin * (0.03 + 0.75 * diffuse * diffuse) * (0.92 + 0.08 * twill);
  color += mix(satin, vec3(1.0), 0.4) * aniso * pow(diffuse, 3.0) * 0.35 * (0.55 + 0.6 * u_bass);
  color += vec3(1.0, 0.97, 0.92) * glint * (0.9 + 0.6 * u_bass);
  color += mix(satinB, vec3(1.0), 0.3) * rim * (0.45 + 0.7 * u_mid);
  color += mix(satinA, satinB, 0.5) * sheen * 0.25 * (0.7 + 0.8 * u_treble);
  color += satin * twill * 0.05 * diffuse;
  color = mix(color, crevice * 0.6, deep * 0.35);
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
