// A sunrise above a sea of clouds: sky, sun and cirrus, two mountain ranges, and a marched
// cumulus layer lit towards the sun.

export const cloudsBody = `
const int CLOUD_STEPS = 44;
const float CLOUD_TOP = -0.30;
const float CLOUD_BOTTOM = -1.10;

vec3 skyTone(vec3 rd, vec3 sunLight, vec3 sky, vec3 shadow) {
  vec3 horizon = mix(vec3(1.00, 0.55, 0.28), sunLight, 0.35) * 1.35;
  vec3 rose = vec3(0.78, 0.36, 0.44) * 0.75 + sky * 0.15;
  vec3 zenith = sky * 0.10 + shadow * 0.6;
  float up = max(rd.y, 0.0);
  vec3 tone = mix(horizon, rose, smoothstep(0.0, 0.16, up));
  return mix(tone, zenith, smoothstep(0.06, 0.50, up));
}

vec3 sunLightOf(vec3 rd, vec3 sun, vec3 sunLight) {
  float mu = max(dot(rd, sun), 0.0);
  vec3 glow = sunLight * (pow(mu, 14.0) * 0.45 + pow(mu, 64.0) * 0.9);
  vec3 core = vec3(1.0, 0.92, 0.78) * (pow(mu, 420.0) * 3.0 + pow(mu, 2200.0) * 24.0);
  float streak = exp(-abs(rd.y - sun.y) * 260.0) * exp(-abs(rd.x - sun.x) * 3.2);
  return glow + core + sunLight * streak * 0.55;
}

vec3 cirrus(vec3 rd, float t, vec3 sunLight) {
  if (rd.y <= 0.01) return vec3(0.0);
  vec2 q = rd.xz / rd.y;
  float veil = fbm4(q * vec2(0.35, 1.6) + vec2(t * 0.05, 0.0));
  return mix(vec3(1.0, 0.75, 0.65), sunLight, 0.4) * smoothstep(0.50, 0.85, veil) * 0.22 * smoothstep(0.02, 0.2, rd.y);
}

float alpineRangeH(float x, float seed, float height) {
  return height * ridgedFbm(vec2(x * 1.2 + seed, seed * 0.71)) - 0.03;
}

vec3 mountains(vec3 rd, vec3 base, vec3 sunLight, vec3 shadow, vec3 sun) {
  float x = rd.x / rd.z;
  float far = alpineRangeH(x * 0.7, 2.3, 0.10);
  vec3 color = base;
  float farCover = smoothstep(0.002, -0.002, rd.y - far);
  color = mix(color, mix(base, shadow * 0.8 + sunLight * 0.06, 0.55), farCover);
  float near = alpineRangeH(x + 1.7, 8.9, 0.16) - 0.015;
  float nearCover = smoothstep(0.002, -0.002, rd.y - near);
  if (nearCover > 0.0) {
    float slope = alpineRangeH(x + 1.71, 8.9, 0.16) - alpineRangeH(x + 1.69, 8.9, 0.16);
    float shade = smoothstep(-0.012, 0.012, -slope);
    float lit = smoothstep(-0.012, 0.012, -slope * sign(sun.x));
    float facet = 0.7 + 0.3 * noise2(vec2(x * 18.0 + rd.y * 30.0, rd.y * 45.0));
    float snow = smoothstep(near - 0.05, near - 0.01, rd.y) * smoothstep(0.03, 0.08, near);
    vec3 rock = shadow * 0.5 * facet + sunLight * 0.12 * (0.3 + 0.7 * shade) * facet;
    vec3 snowTone = mix(shadow * 1.4 + vec3(0.10, 0.10, 0.16), vec3(1.0, 0.55, 0.52) * 1.2, lit);
    vec3 haze = mix(rock, snowTone, snow);
    color = mix(color, mix(haze, base, 0.12), nearCover);
  }
  return color;
}

float sunShafts(vec3 rd, vec3 sun) {
  vec2 d = rd.xy - sun.xy;
  float angle = atan(d.y, d.x);
  float rays = smoothstep(0.5, 0.95, noise2(vec2(angle * 9.0, 0.0)));
  return rays * exp(-length(d) * 3.5);
}

// With \`fine\` false the small puffs and the wisps are left out (for the shadow samples).
float cumulusDensity(vec3 pos, float t, bool fine) {
  vec2 q = pos.xz + vec2(t * 0.18, t * 0.05);
  float coverage = fbm(q * 0.28);
  float large = worleyBillow(q * 0.95);
  float puffs = fine ? 0.62 * large + 0.38 * worleyBillow(q * 2.3 + 7.1) : 0.62 * large + 0.19;
  float wisps = fine ? fbm4(q * 3.1 + pos.y * 2.0) : 0.5;
  float height = (pos.y - CLOUD_BOTTOM) / (CLOUD_TOP - CLOUD_BOTTOM);
  float top = 0.55 + 0.45 * puffs;
  float profile = smoothstep(0.0, 0.18, height) * smoothstep(top, top - 0.32, height);
  float shape = coverage * 1.3 + puffs * 0.7 + wisps * 0.2 - 1.12;
  return clamp(shape * profile * 2.4, 0.0, 1.0);
}

// rgb colour, a transmittance.
vec4 cloudSea(vec3 rd, vec3 sun, float t, float jitter, vec3 sunLight, vec3 sky, vec3 shadow, vec3 fog) {
  float enter = max(0.32, CLOUD_TOP / rd.y);
  float leave = min(15.0, CLOUD_BOTTOM / rd.y);
  if (leave <= enter) return vec4(0.0, 0.0, 0.0, 1.0);
  float stepLength = (leave - enter) / float(CLOUD_STEPS);
  float dist = enter + stepLength * jitter;
  vec3 color = vec3(0.0);
  float transmit = 1.0;
  const vec3 offsets = vec3(0.20, 0.52, 0.98);
  const vec3 weights = vec3(1.05, 1.35, 1.45);
  for (int i = 0; i < CLOUD_STEPS; i++) {
    vec3 pos = rd * dist;
    float density = cumulusDensity(pos, t, true);
    if (density > 0.008) {
      float depth = 0.0;
      for (int s = 0; s < 3; s++) depth += cumulusDensity(pos + sun * offsets[s], t, false) * weights[s];
      depth *= 0.8;
      vec3 direct = sunLight * 1.5 * exp(-2.45 * depth);
      vec3 scattered = sunLight * 0.38 * exp(-0.72 * depth);
      float powder = 1.0 - exp(-4.2 * density);
      vec3 ambient = mix(shadow * 0.6, sky * 0.22 + vec3(0.06, 0.04, 0.06), smoothstep(CLOUD_BOTTOM, CLOUD_TOP, pos.y));
      vec3 shade = ambient + (direct + scattered) * powder;
      shade = mix(shade, fog, 1.0 - exp(-dist * 0.06));
      float alpha = 1.0 - exp(-5.2 * density * stepLength);
      color += transmit * alpha * shade;
      transmit *= 1.0 - alpha;
      if (transmit < 0.012) break;
    }
    dist += stepLength;
  }
  return vec4(color, transmit);
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.52 * u_speed;
  vec2 shift = (u_mouse - 0.5) * vec2(0.16, 0.07);
  vec3 sunLight = toLinear(u_colorA);
  vec3 sky = toLinear(u_colorB);
  vec3 shadow = toLinear(u_colorC);
  sunLight = mix(vec3(1.0, 0.72, 0.45), sunLight, 0.5);

  vec3 rd = normalize(vec3(p.x + shift.x, p.y + 0.04 + shift.y, 1.0));
  vec3 sun = normalize(vec3(0.30 + shift.x, 0.165 + 0.012 * u_bass + shift.y, 0.938));
  vec3 color = skyTone(rd, sunLight, sky, shadow);
  color += cirrus(rd, t, sunLight);
  color += sunLightOf(rd, sun, sunLight);
  color = mountains(rd, color, sunLight, shadow, sun);
  color += sunLight * sunShafts(rd, sun) * 0.25 * smoothstep(-0.02, 0.04, rd.y);
  if (rd.y < 0.0) {
    vec3 fog = skyTone(vec3(rd.x, 0.0, rd.z), sunLight, sky, shadow) * 0.8;
    vec3 under = mix(fog, shadow * 0.5, smoothstep(0.0, -0.3, rd.y));
    float jitter = hash21(gl_FragCoord.xy + fract(u_time) * 7.0);
    vec4 clouds = cloudSea(rd, sun, t, jitter, sunLight, sky, shadow, fog);
    color = mix(color, clouds.rgb + under * clouds.a, smoothstep(0.0, -0.01, rd.y));
  }
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
