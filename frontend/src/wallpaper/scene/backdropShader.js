// The night landscape behind scenes without a photograph: sky, moon, clouds or the Milky Way,
// three ridge layers and a lake that mirrors them. Mood by u_sceneMode: 0 moonlit forest,
// 1 violet lake with lanterns, 2 observatory sky with meteors.

import { shaderHeader } from "../shaderHeader.js";

const backdropBody = `
uniform int u_sceneMode;

const float SCENE_SKY_TOP = 0.745;

vec2 sceneMoonCentre(int mode, vec2 shift) {
  vec2 centre = mode == 2 ? vec2(-0.46, 0.31) : vec2(0.40, 0.26);
  return centre - vec2(shift.x * 0.03, 0.0);
}

float sceneMoonRadius(int mode) {
  return mode == 2 ? 0.032 : 0.048;
}

vec3 sceneMoonTint(int mode) {
  return mode == 1 ? vec3(1.00, 0.84, 0.90) : vec3(0.84, 0.92, 1.00);
}

vec3 sceneMilkyWay(vec2 p, float above, float t) {
  float arc = p.y - (0.30 - 0.42 * (p.x + 0.08) * (p.x + 0.08));
  float width = 0.085 + 0.03 * sin(p.x * 2.3 + 0.7);
  float band = exp(-arc * arc / (width * width));
  float clouds = fbm(p * vec2(5.5, 7.0) + vec2(3.1, 1.7));
  float fine = fbm(p * 18.0 + vec2(-2.3, 5.9));
  float rift = smoothstep(0.50, 0.66, fbm(p * vec2(9.0, 14.0) + vec2(7.7, 1.3)))
      * exp(-pow(arc + 0.012 * sin(p.x * 6.0), 2.0) / (0.35 * width * width));
  vec2 bulgeAt = p - vec2(-0.12, 0.27);
  float bulge = exp(-dot(bulgeAt * vec2(1.3, 2.4), bulgeAt * vec2(1.3, 2.4)) * 20.0);
  vec3 light = vec3(0.42, 0.50, 0.78) * band * (0.45 * clouds + 0.35 * fine * fine * 2.0);
  light += vec3(0.78, 0.66, 0.52) * bulge * (0.35 + 0.65 * clouds) * 0.55;
  light *= 1.0 - 0.85 * rift;
  vec3 airglow = vec3(0.020, 0.085, 0.060) * exp(-above * 16.0) * (0.7 + 0.3 * sin(p.x * 3.0 + t * 0.05));
  return light * 0.30 * smoothstep(0.0, 0.10, above) + airglow;
}

// rgb: the moon's light; a: how much of the sky behind it the disc hides.
vec4 sceneMoon(vec2 p, int mode, vec2 shift) {
  vec2 centre = sceneMoonCentre(mode, shift);
  float radius = sceneMoonRadius(mode);
  vec2 local = (p - centre) / radius;
  float d = length(local);
  float disc = 1.0 - smoothstep(0.965, 1.0, d);
  float lit = disc;
  if (mode == 2) lit *= smoothstep(0.93, 1.02, length(local - vec2(0.34, 0.16)));
  float limb = sqrt(max(0.0, 1.0 - d * d));
  float maria = smoothstep(0.46, 0.70, fbm4(local * 1.6 + vec2(3.3, 8.1)));
  vec3 tint = sceneMoonTint(mode);
  vec3 surface = tint * (0.55 + 0.45 * limb) * (1.0 - 0.38 * maria) * 3.2;
  float outside = max(d - 1.0, 0.0) * radius;
  float corona = (exp(-outside * 38.0) * 0.32 + exp(-outside * 7.5) * 0.10) * (mode == 2 ? 0.24 : 1.0);
  vec3 light = surface * lit + tint * corona * (1.0 - disc);
  return vec4(light, disc);
}

// rgb: the cloud colour; a: its cover.
vec4 sceneClouds(vec2 p, float above, float t, int mode, vec2 shift, vec3 low, vec3 zenith) {
  vec2 q = vec2(p.x * 1.7 + t * 0.035, p.y * 4.2) + shift * 0.04;
  float shape = fbm(q * 1.6 + vec2(fbm4(q * 0.9 + t * 0.01), 0.0) * 0.6);
  float cover = smoothstep(0.50, 0.80, shape) * smoothstep(0.02, 0.16, above) * 0.9;
  vec2 moonAt = sceneMoonCentre(mode, shift);
  float nearMoon = exp(-length(p - moonAt) * 5.5);
  float rim = smoothstep(0.48, 0.58, shape) * (1.0 - smoothstep(0.58, 0.78, shape));
  vec3 body = mix(low * 1.2, zenith * 2.0, 0.5) + vec3(0.010, 0.012, 0.018);
  vec3 colour = body + sceneMoonTint(mode) * (0.06 * nearMoon + rim * nearMoon * 0.55);
  return vec4(colour, cover);
}

vec3 sceneMeteor(vec2 p, float above) {
  float cycle = u_time * 0.11;
  float n = floor(cycle);
  float f = fract(cycle);
  float fade = smoothstep(0.0, 0.015, f) * (1.0 - smoothstep(0.08, 0.24, f));
  if (fade <= 0.0) return vec3(0.0);
  vec2 start = vec2(-0.32 + 0.65 * hash21(vec2(n, 17.3)), 0.38);
  vec2 path = vec2(0.52, -0.26);
  vec2 head = start + path * (f / 0.24);
  vec2 dir = normalize(path);
  vec2 rel = p - head;
  float along = dot(rel, -dir);
  float across = dot(rel, vec2(-dir.y, dir.x));
  float trail = smoothstep(0.16, 0.0, along) * step(-0.004, along);
  float line = exp(-across * across * 9.0e5) * trail * trail;
  float spark = exp(-dot(rel, rel) * 1.5e5);
  return vec3(0.82, 0.92, 1.00) * (line * 1.6 + spark * 2.4) * fade * smoothstep(0.0, 0.05, above);
}

vec3 sceneMoonShafts(vec2 p, float above, float t, vec2 shift) {
  vec2 moonAt = sceneMoonCentre(0, shift);
  float drop = moonAt.y - p.y;
  if (drop <= 0.0) return vec3(0.0);
  float dx = p.x - moonAt.x + drop * 0.32;
  float rays = 0.55 + 0.45 * noise2(vec2(dx * 26.0 + t * 0.04, 1.7));
  float shaft = exp(-abs(dx) * (7.0 - 3.0 * smoothstep(0.0, 0.5, drop))) * rays;
  return sceneMoonTint(0) * shaft * smoothstep(0.02, 0.20, drop) * smoothstep(0.0, 0.12, above) * 0.045;
}

float sceneRidgeHeight(float x, float k, int mode) {
  float scale = mix(1.28, 2.55, k * 0.5);
  float base = mix(0.035, 0.008, k * 0.5);
  float amplitude = mix(0.245, 0.095, k * 0.5);
  float seed = 2.3 + 6.1 * k;
  float ridge = ridgedFbm(vec2(x * scale + seed, seed * 0.41));
  float swell = fbm4(vec2(x * scale * 0.55 - seed, seed));
  float bay = 0.28 + 0.72 * smoothstep(0.04, 0.80, abs(x + 0.04));
  float h = base + amplitude * max(0.0, 1.05 * ridge + 0.40 * swell - 0.32) * bay;
  if (k > 1.5 && mode != 2) {
    float crown = abs(fract(x * 150.0 + 0.5 * noise2(vec2(x * 40.0, 3.0))) - 0.5) * 2.0;
    h += (1.0 - crown) * 0.011 * (0.55 + 0.45 * noise2(vec2(x * 60.0, 7.0)));
  }
  return max(h, base * 0.5);
}

vec3 sceneMistColour(int mode, vec3 low) {
  vec3 hue = mode == 0 ? vec3(0.030, 0.110, 0.090) : (mode == 1 ? vec3(0.120, 0.060, 0.170) : vec3(0.060, 0.075, 0.100));
  return hue + low * 0.55;
}

// Three ridge layers far to near; rgb the colour, a the coverage.
vec4 sceneRidges(vec2 p, float above, vec2 shift, int mode, vec3 zenith, vec3 low) {
  vec4 result = vec4(0.0);
  vec2 moonAt = sceneMoonCentre(mode, shift);
  float lightSide = moonAt.x > 0.0 ? 1.0 : -1.0;
  vec3 mist = sceneMistColour(mode, low);
  for (int layer = 0; layer < 3; layer++) {
    float k = float(layer);
    float x = p.x + shift.x * (0.010 + 0.022 * k);
    float h = sceneRidgeHeight(x, k, mode);
    float coverage = 1.0 - smoothstep(-0.0012, 0.0012, above - h);
    if (coverage <= 0.0) continue;
    float slope = sceneRidgeHeight(x + 0.006, k, mode) - sceneRidgeHeight(x - 0.006, k, mode);
    float lit = smoothstep(-0.003, 0.008, -slope * lightSide);
    vec3 rock = zenith * (2.3 - 0.6 * k) + vec3(0.004, 0.005, 0.008) * (3.0 - k);
    rock += sceneMoonTint(mode) * lit * (0.030 - 0.008 * k) * smoothstep(h - 0.09, h, above);
    if (mode == 2) {
      float patches = smoothstep(0.52, 0.74, fbm4(vec2(x * 34.0, above * 46.0)));
      float snow = lit * smoothstep(h - 0.030, h - 0.004, above) * patches;
      rock += vec3(0.045, 0.052, 0.065) * snow * (1.0 - 0.35 * k);
    }
    float valley = exp(-max(above, 0.0) * (20.0 - 4.0 * k)) * (0.72 - 0.18 * k);
    rock = mix(rock, mist, valley);
    result.rgb = mix(result.rgb, rock, coverage);
    result.a = max(result.a, coverage);
  }
  return result;
}

vec3 sceneLanterns(vec2 p, float above, vec2 shift) {
  const float xs[4] = float[4](-0.52, -0.46, 0.32, 0.37);
  vec3 light = vec3(0.0);
  for (int i = 0; i < 4; i++) {
    vec2 d = vec2(p.x + shift.x * 0.030 - xs[i], above - 0.006);
    light += vec3(1.00, 0.60, 0.30) * exp(-dot(d, d) * 60000.0) * 2.4;
    light += vec3(1.00, 0.50, 0.28) * exp(-dot(d, d) * 3000.0) * 0.12;
  }
  return light;
}

vec3 evalSceneSkyAndPeaks(vec2 p, float above, float t, vec2 shift, int mode, vec3 zenith, vec3 low, vec3 tint) {
  vec3 lowSky = low * 1.35 + tint * 0.035;
  if (mode == 1) lowSky += vec3(0.050, 0.012, 0.060);
  vec3 colour = mix(lowSky, zenith, pow(clamp(above / SCENE_SKY_TOP, 0.0, 1.0), 0.60));
  if (mode == 2) colour += sceneMilkyWay(p, above, t);

  vec4 moon = sceneMoon(p, mode, shift);
  float starLight = 1.0 - moon.a;
  if (mode != 2) {
    vec4 clouds = sceneClouds(p, above, t, mode, shift, low, zenith);
    colour = mix(colour, clouds.rgb, clouds.a * (1.0 - moon.a));
    colour += moon.rgb * (1.0 - clouds.a * 0.55);
    starLight *= 1.0 - 0.58 * clouds.a / 0.9;
  } else {
    colour += moon.rgb;
  }

  float starFade = smoothstep(0.0, 0.14, above) * starLight * (mode == 2 ? 1.35 : 0.85);
  vec2 drift = shift * 0.008;
  colour += starField(p + drift, 68.0, mode == 2 ? 0.920 : 0.950, t) * starFade;
  colour += starField(p + drift * 0.6 + vec2(0.37, 0.11), 145.0, mode == 2 ? 0.952 : 0.972, t) * starFade * 0.8;

  if (mode == 2) colour += sceneMeteor(p, above);
  if (mode == 0) colour += sceneMoonShafts(p, above, t, shift);

  vec4 ridges = sceneRidges(p, above, shift, mode, zenith, low);
  colour = mix(colour, ridges.rgb, ridges.a);
  if (mode == 1) colour += sceneLanterns(p, above, shift);
  return colour;
}

vec3 sceneLake(vec2 p, float below, float horizon, float t, vec2 shift, int mode, vec3 zenith, vec3 low, vec3 tint) {
  float depth = 1.0 / max(below, 0.004);
  vec2 ripplePoint = vec2(p.x * depth * 0.12, depth * 0.09);
  float rippleA = fbm4(ripplePoint * vec2(6.0, 3.2) + vec2(0.0, t * 0.9)) - 0.5;
  float rippleB = fbm4(ripplePoint * vec2(14.0, 7.0) - vec2(t * 0.35, t * 1.6)) - 0.5;
  vec2 offset = vec2(rippleA * 0.010 + rippleB * 0.004, (rippleA + rippleB) * 0.018 * below);
  float mirrored = max(below + offset.y, 0.0);
  vec2 mirrorPoint = vec2(p.x + offset.x, horizon + mirrored - 0.5);
  vec3 reflected = evalSceneSkyAndPeaks(mirrorPoint, mirrored, t, shift, mode, zenith, low, tint);
  float fresnel = 0.28 + 0.72 * pow(1.0 - clamp(3.0 * below, 0.0, 1.0), 3.4);
  vec3 water = zenith * 0.9 + vec3(0.001, 0.002, 0.004);
  vec3 colour = mix(water, reflected * 0.92, fresnel);

  vec2 moonAt = sceneMoonCentre(mode, shift);
  float dx = p.x + offset.x * 2.5 - moonAt.x;
  float spread = 0.010 + below * 0.22;
  float glitter = 0.45 + 0.55 * smoothstep(0.35, 0.75, fbm4(vec2(dx * 60.0, below * 260.0 - t * 2.2)));
  float pillar = exp(-dx * dx / (spread * spread)) * glitter * exp(-below * 3.5);
  colour += sceneMoonTint(mode) * pillar * (mode == 2 ? 0.10 : 0.42);

  float shore = exp(-below * 95.0) * (0.36 + 0.16 * u_bass);
  colour += (low * 0.9 + tint * 0.03) * shore * 0.35;
  return colour;
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.55 * max(u_speed, 0.2);
  vec2 shift = u_mouse - 0.5;
  int mode = u_sceneMode;
  vec3 zenith = toLinear(u_colorA);
  vec3 low = toLinear(u_colorB);
  vec3 tint = toLinear(u_colorC);
  float horizon = 0.255 + shift.y * 0.025;
  vec3 colour;
  if (v_uv.y >= horizon) {
    colour = evalSceneSkyAndPeaks(p, v_uv.y - horizon, t, shift, mode, zenith, low, tint);
  } else {
    colour = sceneLake(p, horizon - v_uv.y, horizon, t, shift, mode, zenith, low, tint);
  }
  fragColor = vec4(finalizeFrame(colour, v_uv), 1.0);
}
`;

// The complete fragment source of the backdrop.
export const sceneBackdropFragment = shaderHeader + backdropBody;
export const backdropFragmentSource = sceneBackdropFragment;
