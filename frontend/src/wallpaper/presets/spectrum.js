// An audio visualiser on a studio stage: 32 glass tubes on a glossy floor that mirrors them.

export const spectrumBody = `
const int TUBES = 32;
const float TUBES_LEFT = 0.08;
const float TUBES_SPAN = 0.84;
const float SOCKET_HEIGHT = 0.020;

float sampleSmoothBand(float u) {
  float f = clamp(u, 0.0, 1.0) * 15.0;
  int below = min(int(floor(f)), 15);
  int above = min(below + 1, 15);
  return mix(u_spectrum[below], u_spectrum[above], smoothstep(0.0, 1.0, fract(f)));
}

// Taller in the middle, swaying gently; at most about 0.12.
float idleWave(float u, float t) {
  float arch = 0.72 + 0.28 * cos((u - 0.5) * 5.0);
  return 0.12 * arch * (0.92 + 0.08 * sin(t * 1.7 - abs(u - 0.5) * 8.0));
}

float tubeHeight(int index, float t) {
  float u = (float(index) + 0.5) / float(TUBES);
  float level = max(sampleSmoothBand(u), idleWave(u, t));
  return clamp(0.44 * level, 0.035, 0.48);
}

// The tubes seen at a point: x across the picture (0..1), y above the floor line (picture heights).
vec3 evalGlassTubes(vec2 q, float aspect, float t, vec3 left, vec3 right) {
  float pitch = TUBES_SPAN / float(TUBES);
  float nearest = floor((q.x - TUBES_LEFT) / pitch);
  vec3 color = vec3(0.0);
  for (int k = -1; k <= 1; k++) {
    int index = int(nearest) + k;
    if (index < 0 || index >= TUBES) continue;
    float centre = TUBES_LEFT + (float(index) + 0.5) * pitch;
    float height = tubeHeight(index, t);
    vec3 tone = mix(left, right, float(index) / float(TUBES - 1));
    float halfWidth = pitch * 0.31;
    float across = (q.x - centre) / halfWidth;
    float dx = abs(q.x - centre) * aspect;
    float inside = step(abs(across), 1.0) * step(0.0, q.y) * step(q.y, height);
    float outside = length(vec2(max(dx - halfWidth * aspect, 0.0), max(q.y - height, max(-q.y, 0.0))));
    color += tone * exp(-outside * 38.0) * 0.12;
    if (inside > 0.0) {
      if (q.y < SOCKET_HEIGHT) {
        float bevel = 0.55 + 0.45 * (1.0 - abs(across));
        color += vec3(0.20, 0.21, 0.24) * bevel * (0.6 + 0.4 * step(0.5, fract(q.y * 180.0)));
      } else {
        float core = exp(-across * across * 9.0);
        float ticks = 0.82 + 0.18 * step(0.35, fract(q.y * 95.0));
        float frost = 0.85 + 0.15 * noise2(vec2(across * 6.0, q.y * 120.0));
        color += tone * (0.14 * frost + 1.3 * core * ticks);
        float edge = exp(-pow((abs(across) - 0.82) * 14.0, 2.0));
        color += vec3(0.55, 0.60, 0.66) * edge * 0.35;
      }
    }
    float capY = q.y - (height + 0.012);
    float cap = step(abs(across), 1.05) * smoothstep(0.004, 0.002, abs(capY));
    color += mix(tone, vec3(1.0), 0.45) * cap * 1.8;
  }
  return color;
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.85 * u_speed;
  vec2 shift = u_mouse - 0.5;
  vec3 left = toLinear(u_colorA);
  vec3 right = toLinear(u_colorB);
  vec3 room = toLinear(u_colorC);
  float floorY = 0.34 + shift.y * 0.04;
  float x = v_uv.x + shift.x * 0.03;
  vec3 stageTone = mix(left, right, v_uv.x);
  vec3 color;
  if (v_uv.y >= floorY) {
    float above = v_uv.y - floorY;
    color = room * (0.7 + 0.6 * smoothstep(0.9, 0.0, above)) + vec3(0.002, 0.002, 0.004);
    color += starField(p + vec2(t * 0.006, 0.0) - shift * 0.01, 80.0, 0.962, t) * 0.35 * smoothstep(0.1, 0.4, above);
    color += stageTone * exp(-above * 7.0) * (0.05 + 0.30 * u_bass);
    color += evalGlassTubes(vec2(x, above), aspect, t, left, right);
  } else {
    float below = floorY - v_uv.y;
    float ripple = sin(below * 140.0 - t * 6.0) * 0.004 * u_bass;
    float mirrored = below + ripple;
    float blur = 0.002 + 0.035 * below;
    const float weights[5] = float[5](0.40, 0.20, 0.20, 0.10, 0.10);
    const float taps[5] = float[5](0.0, -1.0, 1.0, -2.0, 2.0);
    vec3 reflected = vec3(0.0);
    for (int i = 0; i < 5; i++) {
      vec2 q = vec2(x + taps[i] * blur, mirrored + abs(taps[i]) * blur * 0.5);
      reflected += evalGlassTubes(q, aspect, t, left, right) * weights[i];
    }
    float fresnel = 0.16 + 0.68 * exp(-4.8 * below);
    color = room * 0.45 + stageTone * exp(-below * 9.0) * (0.03 + 0.22 * u_bass);
    color += reflected * fresnel;
  }
  color += stageTone * exp(-abs(v_uv.y - floorY) * 600.0) * (0.45 + 0.9 * u_mid);
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
