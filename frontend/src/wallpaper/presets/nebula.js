// Deep space: warped gas lit by a star nursery, a dust cliff with a golden rim, galaxies and stars.

export const nebulaBody = `
const vec2 NURSERY = vec2(-0.18, 0.24);
const vec3 COPPER_GOLD = vec3(1.25, 0.62, 0.24);
const vec3 IONISED_BLUE = vec3(0.16, 0.62, 1.08);

mat2 turn(float angle) {
  float c = cos(angle);
  float s = sin(angle);
  return mat2(c, s, -s, c);
}

// Gas density in .x, the second warp in .yz for tinting.
vec3 gasField(vec2 p, float t) {
  vec2 q = turn(t * 0.055) * p * 1.7;
  vec2 warpA = vec2(fbm(q + vec2(0.0, t * 0.4)), fbm(q + vec2(5.2, 1.3)));
  vec2 warpB = vec2(fbm(q + 3.6 * warpA + vec2(1.7, 9.2)), fbm(q + 3.6 * warpA + vec2(8.3, 2.8) - t * 0.3));
  float gas = fbm(q + 3.2 * warpB);
  float wisps = ridgedFbm(q * 2.3 + warpB * 2.0 + vec2(t * 0.2, 0.0));
  float density = smoothstep(0.40, 0.95, gas) * (0.35 + 0.95 * wisps);
  return vec3(density, warpB);
}

vec3 nurseryGas(vec2 p, float t, vec3 tintA, vec3 tintB, float bass) {
  vec3 field = gasField(p, t);
  float d = length(p - NURSERY);
  float source = exp(-1.85 * d) * (1.15 + 0.42 * bass);
  vec3 lit = mix(IONISED_BLUE, COPPER_GOLD, exp(-d * 3.2));
  vec3 tint = mix(tintA, tintB, smoothstep(0.2, 0.8, field.y));
  vec3 gas = field.x * (lit * 0.45 + tint * 0.7) * (0.05 + 1.25 * source);
  vec3 core = COPPER_GOLD * exp(-d * d * 90.0) * 0.9 * (1.0 + 0.5 * bass);
  return gas + core + lit * source * 0.035;
}

float dustDensity(vec2 p) {
  float ridge = -0.14 + 0.16 * sin(1.65 * p.x + 0.7) + 0.09 * (fbm4(vec2(p.x * 3.1, 1.7)) - 0.5);
  float depth = ridge - p.y;
  float billow = worleyBillow(p * vec2(9.0, 7.0) + vec2(3.1, 0.0));
  float cliff = smoothstep(-0.03, 0.10, depth + 0.05 * (billow * billow - 0.4) + 0.03 * (fbm(p * 11.0) - 0.5));
  vec2 globule = p - vec2(0.46, 0.09);
  float blob = smoothstep(0.062, 0.026, length(globule * vec2(1.0, 1.25)) + 0.018 * (fbm4(p * 18.0) - 0.5));
  return max(cliff * (0.9 + 0.2 * billow * billow), blob);
}

vec3 distantGalaxy(vec2 p, vec2 centre, float size, float tilt, float spin) {
  vec2 q = turn(tilt) * (p - centre);
  q.y /= 0.42;
  float r = length(q) / size;
  float arms = pow(0.5 + 0.5 * cos(2.0 * (atan(q.y, q.x) - 2.6 * log(r + 0.05)) + spin), 3.0);
  float disc = exp(-r * 3.2) * (0.35 + 0.65 * arms);
  float bulge = exp(-r * r * 38.0);
  return vec3(0.80, 0.82, 1.00) * disc * 0.55 + vec3(1.00, 0.86, 0.62) * bulge * 1.4;
}

float spike(vec2 d, float angle, float size, float reach) {
  vec2 dir = vec2(cos(angle), sin(angle));
  float along = abs(dot(d, dir));
  float across = abs(dot(d, vec2(-dir.y, dir.x)));
  return exp(-across / (size * 0.035)) * exp(-along / (size * reach));
}

vec3 heroStarJWST(vec2 p, vec2 centre, float size, vec3 tint) {
  vec2 d = p - centre;
  float r = length(d);
  float core = exp(-r * r / (size * size * 0.018)) * 3.0 + exp(-r / (size * 0.35)) * 0.45;
  float spikes = spike(d, 0.0, size, 2.6) + spike(d, 1.0472, size, 2.6) + spike(d, -1.0472, size, 2.6);
  spikes += 0.6 * spike(d, 1.5708, size, 1.1);
  return tint * (core + spikes * 0.9);
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.072 * u_speed;
  vec2 shift = (u_mouse - 0.5) * 0.14;
  vec3 tintA = toLinear(u_colorA);
  vec3 tintB = toLinear(u_colorB);
  vec3 space = toLinear(u_colorC);

  vec2 far = p + shift * 0.25;
  vec3 color = space * (0.55 + 0.45 * smoothstep(0.9, -0.2, length(p - NURSERY))) + vec3(0.002, 0.003, 0.006);
  float starLight = 0.92 + 0.45 * u_treble;
  color += starField(far, 66.0, 0.942, u_time) * 0.55 * starLight;
  color += starField(far + vec2(0.31, 0.17), 145.0, 0.964, u_time) * 0.45 * starLight;
  color += distantGalaxy(far, vec2(0.58, -0.02), 0.050, 0.6, t * 2.0);
  color += distantGalaxy(far, vec2(-0.66, 0.36), 0.032, -0.9, 1.3 - t * 2.0) * 0.7;

  vec2 gasPoint = p + shift * 0.55;
  color += nurseryGas(gasPoint, t, tintA, tintB, u_bass);

  vec2 dustPoint = p + shift * 0.85;
  float dust = dustDensity(dustPoint);
  float transmit = clamp(exp(-3.45 * dust), 0.05, 1.0);
  vec3 umber = (space * 0.5 + vec3(0.020, 0.011, 0.006)) * (0.7 + 0.6 * fbm4(dustPoint * 6.0));
  color = color * transmit + umber * (1.0 - transmit);
  vec2 towardLight = normalize(NURSERY - dustPoint) * 0.016;
  float rim = clamp((dust - dustDensity(dustPoint + towardLight)) * 1.8, 0.0, 1.0) * (1.0 - 0.7 * dust);
  float rimLight = exp(-1.4 * length(dustPoint - NURSERY)) * (1.0 + 0.42 * u_bass);
  color += mix(COPPER_GOLD, tintB * 1.6, 0.3) * rim * rimLight * 0.85;

  vec2 near = p + shift;
  color += starField(near + vec2(0.13, 0.71), 36.0, 0.976, u_time) * 0.9;
  color += heroStarJWST(near, vec2(-0.18, 0.22), 0.030, vec3(1.00, 0.90, 0.78));
  color += heroStarJWST(near, vec2(0.32, 0.24), 0.022, vec3(0.78, 0.88, 1.00));
  color += heroStarJWST(near, vec2(-0.46, -0.14), 0.018, vec3(1.00, 0.84, 0.70));
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
