// Under tropical water: the wavy surface and its bright window, a sand floor with caustics,
// reefs, light shafts and drifting marine snow.

export const oceanBody = `
const float SURFACE_HEIGHT = 1.15;
const float FLOOR_DEPTH = 0.92;
const vec3 ABSORPTION = vec3(0.22, 0.088, 0.046);
const vec3 SUN_IN_WATER = vec3(0.18, 0.93, 0.32);

float waterWaveHeight(vec2 q, float t) {
  float h = 0.16 * sin(q.x * 0.9 + t * 0.8) + 0.12 * sin(q.y * 1.3 - t * 0.6 + q.x * 0.4);
  h += 0.10 * (fbm4(q * 0.8 + vec2(t * 0.25, -t * 0.18)) - 0.5);
  return h + 0.05 * (noise2(q * 2.6 - t * 0.5) - 0.5);
}

float sandDuneH(vec2 q) {
  float warp = fbm4(q * 0.35);
  float ripples = sin(q.x * 5.2 + q.y * 1.4 + warp * 6.0);
  return 0.06 * ripples + 0.22 * fbm4(q * 0.22 + vec2(4.1, 2.3));
}

// Cellular caustic: bright where the two nearest moving cell points are about equally near.
float organicCaustic(vec2 q, float t) {
  vec2 cell = floor(q);
  vec2 local = fract(q);
  float first = 8.0;
  float second = 8.0;
  for (int y = -1; y <= 1; y++) {
    for (int x = -1; x <= 1; x++) {
      vec2 neighbour = vec2(float(x), float(y));
      vec2 r = hash22(cell + neighbour);
      vec2 feature = neighbour + 0.5 + 0.42 * sin(t * (0.6 + 0.5 * r) + 6.2831 * r);
      float d = length(feature - local);
      if (d < first) {
        second = first;
        first = d;
      } else if (d < second) {
        second = d;
      }
    }
  }
  return exp(-7.6 * (second - first));
}

vec3 chromaticCaustic(vec2 q, float t) {
  vec2 offset = vec2(0.022, 0.010);
  return vec3(organicCaustic(q + offset, t), organicCaustic(q, t), organicCaustic(q - offset, t));
}

vec3 waterTone(float up, vec3 mid, vec3 shallow, vec3 abyss) {
  vec3 above = mix(mid, shallow, smoothstep(0.0, 0.6, up));
  return mix(above, abyss, smoothstep(0.05, -0.55, up));
}

vec3 surfaceView(vec3 rd, float t, vec3 shallow, vec3 fog) {
  float dist = SURFACE_HEIGHT / rd.y;
  vec2 q = rd.xz * dist;
  const float e = 0.075;
  float hx = waterWaveHeight(q + vec2(e, 0.0), t) - waterWaveHeight(q - vec2(e, 0.0), t);
  float hz = waterWaveHeight(q + vec2(0.0, e), t) - waterWaveHeight(q - vec2(0.0, e), t);
  vec3 n = normalize(vec3(-hx / (2.0 * e), 1.0, -hz / (2.0 * e)));
  float cosTheta = dot(rd, n);
  float window = smoothstep(0.28, 0.78, cosTheta);
  vec3 air = refract(rd, -n, 1.33);
  float sun = max(dot(air, normalize(vec3(0.25, 0.85, 0.46))), 0.0);
  vec3 light = mix(fog * 0.45, shallow * 3.0 + vec3(0.16, 0.22, 0.24), window);
  light += vec3(1.0, 0.96, 0.86) * (pow(sun, 14.0) * 0.6 + pow(sun, 110.0) * 3.5) * window;
  vec3 transmit = exp(-dist * ABSORPTION);
  return mix(fog, light, transmit);
}

vec3 floorView(vec3 rd, float t, vec3 shallow, vec3 fog, float bass) {
  float dist = FLOOR_DEPTH / -rd.y;
  vec2 q = rd.xz * dist + vec2(0.0, t * 0.05);
  const float e = 0.02;
  float h = sandDuneH(q);
  vec3 n = normalize(vec3(h - sandDuneH(q + vec2(e, 0.0)), e * 1.4, h - sandDuneH(q + vec2(0.0, e))));
  float diffuse = max(dot(n, normalize(SUN_IN_WATER)), 0.0);
  vec3 sand = vec3(0.42, 0.38, 0.30) * (0.2 + 0.8 * diffuse);
  vec3 caustic = chromaticCaustic(q * 1.7 + 0.3 * vec2(fbm4(q), fbm4(q + 3.1)), t * 1.6);
  sand += caustic * caustic * mix(vec3(1.0), shallow * 2.0, 0.4) * 0.7 * (0.98 + 0.45 * bass) * diffuse;
  vec3 transmit = exp(-dist * ABSORPTION);
  return mix(fog, sand * transmit, exp(-dist * 0.42));
}

// Two reef silhouettes near the horizon: rgb colour, a coverage.
vec4 reefs(vec3 rd, vec3 fog, vec3 abyss) {
  vec4 result = vec4(0.0);
  for (int layer = 0; layer < 2; layer++) {
    float k = float(layer);
    float x = rd.x / rd.z;
    float top = -0.02 + (0.05 + 0.05 * k) * ridgedFbm(vec2(x * (1.6 + 1.4 * k) + 7.0 * k, 3.3 + k)) - 0.07 * k;
    float base = -FLOOR_DEPTH / (7.5 - 3.0 * k);
    float coverage = smoothstep(0.004, -0.004, rd.y - top) * smoothstep(base - 0.01, base + 0.01, rd.y);
    vec3 tone = mix(fog, abyss * 0.6, 0.35 + 0.4 * k);
    result.rgb = mix(result.rgb, tone, coverage);
    result.a = max(result.a, coverage);
  }
  return result;
}

float lightShafts(vec2 p, float t) {
  vec2 apex = vec2(0.18, 0.95);
  vec2 d = p - apex;
  float angle = atan(d.x, -d.y);
  float shafts = 0.0;
  for (int i = 0; i < 8; i++) {
    float k = float(i);
    float n = noise2(vec2(angle * (7.0 + 3.1 * k) + t * (0.10 + 0.04 * k), k * 3.7));
    shafts += smoothstep(0.55, 1.0, n) * (0.22 / (1.0 + 0.2 * k));
  }
  return shafts * smoothstep(1.6, 0.2, length(d));
}

vec3 marineSnow(vec2 p, float t, float shafts, vec3 tint) {
  vec3 glow = vec3(0.0);
  const float scales[3] = float[3](8.0, 20.0, 32.0);
  for (int i = 0; i < 3; i++) {
    float s = scales[i];
    vec2 q = (p + vec2(t * 0.012 * (3.0 - float(i)), t * 0.02)) * s;
    vec2 cell = floor(q);
    float pick = hash21(cell + float(i) * 17.0);
    if (pick <= 0.79) continue;
    vec2 r = hash22(cell);
    vec2 spot = 0.5 + 0.35 * sin(t * (0.4 + r) + 6.28 * r);
    float d = length(fract(q) - spot);
    float size = 0.14 / (1.0 + float(i));
    glow += tint * smoothstep(size, size * 0.2, d) * (0.35 - 0.08 * float(i));
  }
  return glow * (0.5 + 3.0 * shafts);
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.66 * u_speed;
  vec2 shift = (u_mouse - 0.5) * vec2(0.24, 0.12);
  vec3 mid = toLinear(u_colorA);
  vec3 shallow = toLinear(u_colorB);
  vec3 abyss = toLinear(u_colorC);

  vec3 rd = normalize(vec3(p.x + shift.x, p.y + 0.16 + shift.y, 1.0));
  vec3 fog = waterTone(rd.y, mid * 0.45, shallow * 0.55, abyss);
  vec3 color = rd.y > 0.0 ? surfaceView(rd, t, shallow, fog) : floorView(rd, t, shallow, fog, u_bass);
  vec4 reef = reefs(rd, fog, abyss);
  color = mix(color, reef.rgb, reef.a);
  float shafts = lightShafts(p, t);
  color += mix(shallow, vec3(0.85, 0.95, 1.0), 0.4) * shafts * (0.78 + 0.48 * u_mid) * smoothstep(-0.6, 0.3, p.y);
  color += marineSnow(p - shift * 0.5, t, shafts, mix(shallow, vec3(1.0), 0.6));
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
