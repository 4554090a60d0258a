// A retro neon landscape: sliced sun, searchlights and city layers above a wet gridded road.

export const cybergridBody = `
vec3 cityLayer(vec2 q, float k, float t, vec3 dark, vec3 neonA, vec3 neonB, vec3 color) {
  float width = 0.045 + 0.03 * k;
  float x = q.x / width + 31.0 * k;
  float cell = floor(x);
  float local = fract(x);
  float r = hash21(vec2(cell, k));
  float height = (0.05 + 0.10 * r * r + 0.02 * k) * (1.2 - 0.3 * k);
  float inset = 0.06 + 0.10 * hash21(vec2(k, cell));
  if (local < inset || local > 1.0 - inset) height *= 0.55;
  float antenna = step(0.78, r) * step(abs(local - 0.5), 0.025) * step(q.y, height + 0.035);
  if (q.y > height && antenna <= 0.0) {
    vec2 beaconAt = vec2((local - 0.5) * width, q.y - height - 0.036);
    float blink = step(0.5, sin(t * 3.0 + r * 20.0));
    return color + vec3(1.0, 0.08, 0.05) * step(0.78, r) * exp(-dot(beaconAt, beaconAt) * 90000.0) * blink * 2.0;
  }
  vec3 body = dark * (0.55 + 0.25 * k) + vec3(0.004, 0.003, 0.010) * (3.0 - k);
  vec2 window = vec2(local * 6.0, q.y * (110.0 - 20.0 * k));
  float lit = step(0.62, hash21(floor(window) + cell * 7.0 + k * 13.0));
  float pane = step(0.25, fract(window.x)) * step(0.35, fract(window.y));
  vec3 windowTone = mix(vec3(1.0, 0.70, 0.36), neonB, step(0.8, hash21(floor(window) + 3.0)));
  body += windowTone * lit * pane * step(0.01, height - q.y) * 0.45 * (1.0 - 0.25 * k);
  float strip = exp(-abs(q.y - height * (0.55 + 0.3 * r)) * 900.0) * step(0.6, fract(r * 7.0));
  body += mix(neonA, neonB, fract(r * 13.0)) * strip * 1.6;
  return body;
}

vec3 evalCyberSkyAndCity(vec2 q, float t, float bass, float mid, vec2 shift, vec3 neonA, vec3 neonB, vec3 dark) {
  vec3 color = mix(neonB * 0.22 + neonA * 0.10 + dark, dark * 0.6, smoothstep(0.0, 0.45, q.y));
  color += starField(q + shift * 0.01, 90.0, 0.965, t) * 0.5 * smoothstep(0.12, 0.35, q.y);

  vec2 sunAt = q - vec2(shift.x * 0.12, 0.17);
  float radius = 0.184 + 0.010 * bass;
  float d = length(sunAt);
  float rise = clamp(sunAt.y / radius * 0.5 + 0.5, 0.0, 1.0);
  float gap = (1.0 - smoothstep(0.15, 0.62, rise)) * 0.55;
  float slice = step(gap, fract(sunAt.y * 26.0 - t * 0.35));
  vec3 sunTone = mix(neonB * 1.4, neonA * 2.4 + vec3(0.35, 0.25, 0.05), rise);
  color = mix(color, sunTone, smoothstep(radius, radius - 0.003, d) * slice);
  color += neonA * exp(-max(d - radius, 0.0) * 11.0) * (0.22 + 0.25 * bass) * step(radius, d);

  for (int i = 0; i < 3; i++) {
    float k = float(i);
    vec2 base = vec2(-0.55 + 0.55 * k + shift.x * 0.05, -0.04);
    float angle = 0.45 * sin(t * (0.21 + 0.07 * k) + k * 2.1);
    vec2 dir = vec2(sin(angle), cos(angle));
    vec2 rel = q - base;
    float along = max(dot(rel, dir), 0.0);
    float across = abs(rel.x * dir.y - rel.y * dir.x);
    color += mix(neonB, vec3(0.8, 0.9, 1.0), 0.5) * exp(-across / (0.006 + 0.05 * along)) * smoothstep(0.0, 0.1, along)
        * exp(-along * 1.6) * 0.10 * (0.6 + 0.9 * mid);
  }

  float ridge = 0.03 + 0.045 * fbm4(vec2(q.x * 2.2 + shift.x * 0.02, 4.0));
  color = mix(color, dark * 0.9 + neonB * 0.04, step(q.y, ridge));
  for (int layer = 0; layer < 3; layer++) {
    float k = float(layer);
    vec2 layerPoint = vec2(q.x + shift.x * (0.015 + 0.02 * k), q.y + 0.01 * k);
    color = cityLayer(layerPoint, k, t, dark, neonA, neonB, color);
    color = mix(color, neonB * 0.10 + dark, exp(-q.y * 60.0) * 0.35 * (2.0 - k) / 2.0);
  }
  return color;
}

float gridLine(float coord, float width) {
  float f = abs(fract(coord) - 0.5);
  float aa = fwidth(coord) * 1.2;
  return 1.0 - smoothstep(width, width + aa, 0.5 - f);
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.75 * u_speed;
  vec2 shift = u_mouse - 0.5;
  vec3 neonA = toLinear(u_colorA);
  vec3 neonB = toLinear(u_colorB);
  vec3 dark = toLinear(u_colorC);
  float horizon = 0.48 + shift.y * 0.05;
  vec3 color;
  if (v_uv.y >= horizon) {
    color = evalCyberSkyAndCity(vec2(p.x, v_uv.y - horizon), t, u_bass, u_mid, shift, neonA, neonB, dark);
  } else {
    float below = horizon - v_uv.y;
    float depth = 0.28 / below;
    vec2 road = vec2(p.x * depth * 4.0 + shift.x * 1.2, depth * 4.0 + t * 1.6);
    float fade = exp(-depth * 0.14);
    vec3 asphalt = dark * 0.45 + vec3(0.004);
    float puddle = smoothstep(0.52, 0.62, fbm4(vec2(road.x * 0.3, road.y * 0.1)));
    vec2 ripple = vec2(noise2(road * 3.0 + t) - 0.5, 0.0) * 0.012 * puddle;
    vec3 mirrored = evalCyberSkyAndCity(vec2(p.x + ripple.x, below + ripple.x * 0.5), t, u_bass, u_mid, shift, neonA, neonB, dark);
    float fresnel = 0.22 + 0.78 * pow(clamp(1.0 - 1.8 * below, 0.0, 1.0), 3.0);
    color = mix(asphalt, mirrored, fresnel * mix(0.35, 0.95, puddle));
    float lines = max(gridLine(road.x, 0.03), gridLine(road.y * 0.5, 0.03));
    vec3 gridTone = mix(neonB, neonA, 0.35 + 0.5 * u_bass);
    color += gridTone * lines * fade * (0.8 + 0.7 * u_mid) * (1.0 - 0.6 * puddle);
    float lane = road.x - shift.x * 1.2;
    float tail = exp(-abs(lane + 0.5) * 9.0) * smoothstep(0.3, 1.0, sin(depth * 3.0 + t * 3.0));
    float head = exp(-abs(lane - 0.5) * 9.0) * smoothstep(0.3, 1.0, sin(depth * 2.3 - t * 4.0));
    color += vec3(1.0, 0.06, 0.04) * tail * fade * 0.8 + vec3(1.0, 0.80, 0.55) * head * fade * 0.7;
    float dash = step(0.5, fract(depth * 0.5 + t * 0.8));
    color += vec3(0.9, 0.8, 0.5) * exp(-abs(lane) * 30.0) * dash * fade * 0.35;
  }
  color += mix(neonA, neonB, 0.5) * exp(-abs(v_uv.y - horizon) * 90.0) * 0.45;
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
