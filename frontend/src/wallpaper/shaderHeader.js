// The vertex shader and the fragment header shared by every full-screen program.

// One triangle over the whole viewport, from the vertex index alone (no buffers).
export const fullScreenVertexShader = `#version 300 es
precision highp float;
out vec2 v_uv;
void main() {
  vec2 position = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = position * 0.5 + 0.5;
  gl_Position = vec4(position, 0.0, 1.0);
}
`;

export const shaderHeader = `#version 300 es
precision highp float;
in vec2 v_uv;
out vec4 fragColor;

uniform float u_time;
uniform vec2 u_resolution;
uniform vec2 u_mouse;
uniform float u_bass;
uniform float u_mid;
uniform float u_treble;
uniform float u_speed;
uniform float u_intensity;
uniform vec3 u_colorA;
uniform vec3 u_colorB;
uniform vec3 u_colorC;
uniform float u_spectrum[16];

const mat2 LF_OCTAVE_TURN = mat2(0.80, 0.60, -0.60, 0.80);

vec3 toLinear(vec3 c) {
  return pow(max(c, vec3(0.0)), vec3(2.2));
}

vec3 acesFilmic(vec3 x) {
  const float a = 2.51;
  const float b = 0.03;
  const float c = 2.43;
  const float d = 0.59;
  const float e = 0.14;
  return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}

float hash21(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

vec2 hash22(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.xx + p3.yz) * p3.zy);
}

float noise2(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
  float a = hash21(i);
  float b = hash21(i + vec2(1.0, 0.0));
  float c = hash21(i + vec2(0.0, 1.0));
  float d = hash21(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 p) {
  float value = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 5; i++) {
    value += amplitude * noise2(p);
    p = LF_OCTAVE_TURN * p * 2.03 + vec2(13.7, 7.3);
    amplitude *= 0.5;
  }
  return value;
}

float fbm4(vec2 p) {
  float value = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 4; i++) {
    value += amplitude * noise2(p);
    p = LF_OCTAVE_TURN * p * 2.04 + vec2(9.2, 5.1);
    amplitude *= 0.5;
  }
  return value;
}

float ridgedFbm(vec2 p) {
  float value = 0.0;
  float amplitude = 0.54;
  float weight = 1.0;
  for (int i = 0; i < 5; i++) {
    float n = 1.0 - abs(2.0 * noise2(p) - 1.0);
    n *= n;
    value += n * amplitude * weight;
    weight = clamp(1.45 * n, 0.15, 1.0);
    amplitude *= 0.48;
    p = LF_OCTAVE_TURN * p * 2.12 + vec2(11.3, 4.7);
  }
  return value;
}

float worleyBillow(vec2 p) {
  vec2 cell = floor(p);
  vec2 local = fract(p);
  float nearest = 8.0;
  for (int y = -1; y <= 1; y++) {
    for (int x = -1; x <= 1; x++) {
      vec2 neighbour = vec2(float(x), float(y));
      vec2 feature = neighbour + hash22(cell + neighbour);
      nearest = min(nearest, length(feature - local));
    }
  }
  return 1.0 - clamp(0.92 * nearest, 0.0, 1.0);
}

vec3 starField(vec2 uv, float scale, float density, float t) {
  vec2 grid = uv * scale;
  vec2 cell = floor(grid);
  vec2 r = hash22(cell);
  float pick = hash21(cell + vec2(41.7, 19.3));
  if (pick < density) return vec3(0.0);
  vec2 star = vec2(0.5) + (r - 0.5) * 0.72;
  float d = length(fract(grid) - star);
  float m = pow((pick - density) / max(1.0 - density, 0.0001), 2.4);
  float twinkle = 0.78 + 0.22 * sin(t * (1.8 + 3.8 * r.x) + 62.83 * r.y);
  float light = (exp(-d * d * (420.0 - 230.0 * m)) + 0.28 * m * exp(-d * (15.0 - 5.0 * m)))
      * (0.24 + 1.95 * m) * twinkle;
  return mix(vec3(0.68, 0.86, 1.00), vec3(1.00, 0.80, 0.58), r.x) * light;
}

vec3 finalizeFrame(vec3 hdr, vec2 uv) {
  vec3 color = acesFilmic(max(hdr * u_intensity, vec3(0.0)));
  color = pow(color, vec3(1.0 / 2.2));
  vec2 q = (uv - 0.5) * vec2(1.10, 1.0);
  color *= clamp(1.0 - 0.28 * dot(q, q), 0.66, 1.0);
  vec2 pixel = gl_FragCoord.xy;
  color += (hash21(pixel + fract(u_time) * 19.0) - hash21(pixel + vec2(17.3, 41.1))) / 255.0;
  return clamp(color, 0.0, 1.0);
}
`;
