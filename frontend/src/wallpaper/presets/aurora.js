// An arctic night above a fjord lake: aurora curtains, stars, mountains and their reflection.

export const auroraBody = `
const float AURORA_LOW = 0.72;
const float AURORA_HIGH = 2.44;
const int AURORA_STEPS = 28;

vec3 auroraTint(float altitude, vec3 lower, vec3 upper) {
  vec3 crown = mix(upper, vec3(0.84, 0.14, 0.82), 0.62);
  vec3 bottom = 1.72 * lower;
  vec3 middle = 1.15 * upper;
  if (altitude < 0.42) return mix(bottom, middle, smoothstep(0.0, 0.42, altitude));
  return mix(middle, crown, smoothstep(0.42, 1.0, altitude));
}

float auroraRibbon(vec2 q, float centre, float t, float seed) {
  float warp = fbm4(vec2(q.x * 0.32 + seed, t * 0.07 - seed)) - 0.5;
  float fold = centre + 0.48 * sin(q.x * 0.85 + t * 0.21 + seed + 3.1 * warp)
      + 0.22 * sin(q.x * 2.10 - t * 0.16 + 1.7 * seed);
  float d = q.y - fold;
  return exp(-d * d * 7.5);
}

vec3 evalAuroraSky(vec3 rd, float t, vec3 lower, vec3 upper, float jitter, float bass) {
  vec3 glow = vec3(0.0);
  if (rd.y <= 0.002) return glow;
  for (int i = 0; i < AURORA_STEPS; i++) {
    float altitude = (float(i) + jitter) / float(AURORA_STEPS);
    float h = mix(AURORA_LOW, AURORA_HIGH, altitude);
    float dist = h / rd.y;
    vec2 q = rd.xz * dist;
    float ribbons = auroraRibbon(q, 2.15, t, 0.0) + 0.78 * auroraRibbon(q, 3.65, t, 5.3);
    float rays = ridgedFbm(vec2(q.x * 3.4 + t * 0.06, altitude * 0.7 - t * 0.11));
    float profile = smoothstep(0.0, 0.10, altitude) * exp(-altitude * 1.9);
    float fade = exp(-dist * 0.055);
    glow += auroraTint(altitude, lower, upper) * ribbons * (0.30 + 1.15 * rays) * profile * fade;
  }
  return glow * (2.6 / float(AURORA_STEPS)) * (1.08 + 0.42 * bass);
}

vec3 skyBackdrop(vec2 p, float above, vec3 night, vec3 lower, float t, vec2 shift) {
  vec3 zenith = night * 0.55 + vec3(0.004, 0.006, 0.014);
  vec3 horizonTone = night * 1.6 + lower * 0.035 + vec3(0.010, 0.016, 0.030);
  vec3 sky = mix(horizonTone, zenith, smoothstep(0.0, 0.62, above));
  float arc = p.y - (0.34 - 0.32 * p.x * p.x);
  float band = exp(-arc * arc * 26.0) * (0.35 + 0.65 * fbm(p * 4.2 + vec2(3.1, 1.7)));
  sky += vec3(0.050, 0.058, 0.080) * band * smoothstep(0.0, 0.18, above);
  float starFade = smoothstep(0.0, 0.22, above);
  sky += starField(p + shift * 0.010, 66.0, 0.944, t) * 0.85 * starFade;
  sky += starField(p + shift * 0.006 + vec2(0.37, 0.11), 138.0, 0.970, t) * 0.60 * starFade;
  return sky;
}

vec3 auroraSky(vec2 p, float above, vec3 night, vec3 lower, vec3 upper, float t, vec2 shift,
               float jitter, float bass) {
  vec3 rd = normalize(vec3(p.x + shift.x * 0.05, max(above, 0.0), 1.0));
  return skyBackdrop(p, above, night, lower, t, shift) + evalAuroraSky(rd, t, lower, upper, jitter, bass);
}

float fjordRangeH(float x, float seed, float scale, float height) {
  float ridge = ridgedFbm(vec2(x * scale + seed, seed * 0.37));
  float fjord = smoothstep(0.0, 0.6, abs(x * 0.85 + 0.06 * sin(seed)));
  return height * ridge * (0.55 + 0.45 * fjord);
}

// Three mountain layers over the horizon; rgb is the colour, a the coverage.
vec4 evalAlpineRidges(vec2 p, float above, vec3 night, vec3 lower, vec2 shift) {
  vec4 result = vec4(0.0);
  for (int layer = 0; layer < 3; layer++) {
    float k = float(layer);
    float x = p.x + shift.x * (0.012 + 0.022 * k);
    float seed = 3.7 + 5.1 * k;
    float scale = 1.1 + 0.7 * k;
    float height = 0.30 - 0.08 * k;
    float ridge = fjordRangeH(x, seed, scale, height);
    float coverage = 1.0 - smoothstep(-0.0015, 0.0015, above - ridge);
    if (coverage <= 0.0) continue;
    float slope = fjordRangeH(x + 0.012, seed, scale, height) - fjordRangeH(x - 0.012, seed, scale, height);
    float lit = smoothstep(-0.004, 0.006, -slope);
    float nearTop = smoothstep(ridge - 0.07 - 0.03 * k, ridge - 0.006, above);
    float snowNoise = fbm4(vec2(x * 14.0, above * 22.0) + seed);
    float snow = lit * nearTop * smoothstep(0.40, 0.70, snowNoise + 0.2);
    vec3 basalt = night * (0.30 + 0.18 * k) + vec3(0.006, 0.008, 0.012) * (3.0 - k);
    vec3 snowLight = vec3(0.30, 0.36, 0.44) * (0.55 + 0.45 * (2.0 - k) / 2.0) + lower * 0.05;
    vec3 rock = mix(basalt, snowLight, snow);
    float mist = exp(-max(above, 0.0) * (26.0 - 6.0 * k)) * (0.55 - 0.15 * k);
    rock = mix(rock, night * 2.2 + lower * 0.03 + vec3(0.02, 0.03, 0.045), mist);
    result.rgb = mix(result.rgb, rock, coverage);
    result.a = max(result.a, coverage);
  }
  return result;
}

vec3 shoreLights(vec2 p, float above, vec2 shift) {
  const float xs[5] = float[5](-0.64, -0.59, -0.55, 0.50, 0.55);
  vec3 light = vec3(0.0);
  for (int i = 0; i < 5; i++) {
    vec2 d = vec2(p.x + shift.x * 0.040 - xs[i], above - 0.004);
    light += vec3(1.00, 0.62, 0.28) * exp(-dot(d, d) * 42000.0) * 2.2;
    light += vec3(1.00, 0.52, 0.22) * exp(-dot(d, d) * 2600.0) * 0.10;
  }
  return light;
}

vec3 shoreReflections(vec2 p, float below, vec2 shift, float t) {
  const float xs[5] = float[5](-0.64, -0.59, -0.55, 0.50, 0.55);
  vec3 light = vec3(0.0);
  for (int i = 0; i < 5; i++) {
    float dx = p.x + shift.x * 0.040 - xs[i];
    dx += 0.0015 * sin(below * 180.0 - t * 3.0 + float(i));
    float shimmer = 0.55 + 0.45 * noise2(vec2(below * 90.0 - t * 1.4, float(i) * 7.0));
    light += vec3(1.00, 0.58, 0.25) * exp(-dx * dx * 16000.0) * exp(-below * 14.0) * shimmer * 0.6;
  }
  return light;
}

vec3 fullSky(vec2 p, float above, vec3 night, vec3 lower, vec3 upper, float t, vec2 shift,
             float jitter, float bass) {
  vec3 color = auroraSky(p, above, night, lower, upper, t, shift, jitter, bass);
  vec4 ridges = evalAlpineRidges(p, above, night, lower, shift);
  color = mix(color, ridges.rgb, ridges.a);
  return color + shoreLights(p, above, shift);
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.52 * u_speed;
  vec2 shift = u_mouse - 0.5;
  vec3 lower = toLinear(u_colorA);
  vec3 upper = toLinear(u_colorB);
  vec3 night = toLinear(u_colorC);
  float horizon = 0.355 + shift.y * 0.035;
  float jitter = hash21(gl_FragCoord.xy + fract(u_time) * 13.0);
  vec2 skyPoint = vec2(p.x, v_uv.y - 0.5);
  vec3 color;
  if (v_uv.y >= horizon) {
    color = fullSky(skyPoint, v_uv.y - horizon, night, lower, upper, t, shift, jitter, u_bass);
  } else {
    float below = horizon - v_uv.y;
    float depth = 1.0 / max(below, 0.004);
    vec2 ripplePoint = vec2(p.x * depth * 0.12, depth * 0.09);
    float rippleA = fbm4(ripplePoint * vec2(6.0, 3.2) + vec2(0.0, t * 0.9)) - 0.5;
    float rippleB = fbm4(ripplePoint * vec2(14.0, 7.0) - vec2(t * 0.35, t * 1.6)) - 0.5;
    vec2 offset = vec2(rippleA * 0.010 + rippleB * 0.004, (rippleA + rippleB) * 0.016 * below);
    float mirrored = below + offset.y;
    vec2 mirrorPoint = vec2(p.x + offset.x, horizon + mirrored - 0.5);
    vec3 reflected = fullSky(mirrorPoint, mirrored, night, lower, upper, t, shift, jitter, u_bass);
    float cosTheta = clamp(below * 2.4, 0.0, 1.0);
    float fresnel = 0.26 + 0.74 * pow(1.0 - cosTheta, 3.6);
    vec3 water = night * 0.35 + vec3(0.002, 0.004, 0.007);
    color = mix(water, reflected, fresnel);
    color += shoreReflections(p, below, shift, t);
    float crest = smoothstep(0.16, 0.30, rippleB + rippleA * 0.6);
    color += (lower * 0.10 + upper * 0.04) * crest * (0.15 + 0.85 * u_bass) * fresnel;
  }
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
