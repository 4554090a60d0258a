// A night city through a rainy window: sliding drops with trails, clinging beads on fogged glass,
// and the city behind refracted through them and blurred by the fog.

export const rainwindowBody = `
const int BOKEH_LIGHTS = 34;

// Sliding drops on one grid: xy the dome normal, z the drop, w the wiped track behind it.
vec4 rainDropLayer(vec2 uv, vec2 grid, float t) {
  vec2 st = uv * grid;
  float column = floor(st.x);
  float columnSeed = hash21(vec2(column, grid.x));
  st.y += t * (0.55 + 0.35 * columnSeed) + columnSeed * 7.0;
  vec2 cell = vec2(column, floor(st.y));
  vec2 local = fract(st) - 0.5;
  float seed = hash21(cell * 1.37 + grid);
  float w = t * (1.2 + seed) + seed * 6.2831;
  float slide = -0.27 * sin(w + sin(w + 0.5 * sin(w)));
  vec2 drop = vec2((seed - 0.5) * 0.6 + 0.05 * sin(st.y * 3.0 + seed * 10.0), slide);
  vec2 d = (local - drop) * vec2(grid.y / grid.x, 1.0) * 2.4;
  d.y *= d.y > 0.0 ? 0.75 : 1.15;
  float radius = 0.17 + 0.06 * seed;
  float r = length(d) / radius;
  float dropMask = smoothstep(1.0, 0.86, r);
  vec2 normal = d / radius * dropMask;
  float above = local.y - drop.y;
  float trackWidth = radius * 0.42;
  float track = smoothstep(trackWidth, trackWidth * 0.4, abs(local.x - drop.x)) * step(0.0, above)
      * smoothstep(0.5, 0.0, above);
  vec2 bead = vec2((local.x - drop.x) * 7.0, fract(above * 7.0) - 0.5);
  float beadMask = smoothstep(0.34, 0.22, length(bead)) * track * step(0.05, above) * step(0.5, hash21(cell + floor(above * 7.0)));
  normal += bead * beadMask * 0.25;
  return vec4(normal, max(dropMask, beadMask * 0.7), track);
}

// Static beads on fogged glass: xy normal, z coverage.
vec3 clingingBeads(vec2 uv, float scale, float t) {
  vec2 st = uv * scale;
  vec2 cell = floor(st);
  vec2 r = hash22(cell + scale);
  float life = fract(t * 0.05 + r.x);
  float present = step(0.55, r.y) * smoothstep(0.0, 0.1, life) * smoothstep(1.0, 0.8, life);
  vec2 d = fract(st) - 0.5 - (r - 0.5) * 0.5;
  float radius = 0.12 + 0.14 * hash21(cell);
  float mask = smoothstep(radius, radius * 0.8, length(d)) * present;
  return vec3(d / radius * mask, mask);
}

vec3 cityRainScene(vec2 q, float blur, float t, float bass, vec3 warm, vec3 neon, vec3 sky) {
  vec3 color = mix(sky * 1.4 + warm * 0.05, sky * 0.5, smoothstep(-0.1, 0.5, q.y));
  color += warm * exp(-(q.y + 0.45) * 4.0) * 0.18;
  float detail = 1.0 - blur;
  float width = 0.11;
  float column = floor(q.x / width);
  float height = -0.05 + 0.40 * hash21(vec2(column, 3.1));
  if (q.y < height) {
    vec3 tower = sky * 0.35;
    vec2 pane = vec2(q.x / width * 7.0, q.y * 55.0);
    float lit = step(0.58, hash21(floor(pane) + column));
    float frame = step(0.2, fract(pane.x)) * step(0.3, fract(pane.y));
    float windows = mix(0.42 * 0.8, lit * frame, detail * detail);
    tower += mix(warm, vec3(0.75, 0.85, 1.0), step(0.85, hash21(floor(pane) + 9.0))) * windows * 0.22;
    color = mix(color, tower, smoothstep(0.0, 0.004 + blur * 0.04, height - q.y));
  }
  for (int i = 0; i < 6; i++) {
    float k = float(i);
    vec2 at = vec2(-0.75 + 0.3 * k + 0.08 * hash21(vec2(k, 1.0)), -0.05 + 0.2 * hash21(vec2(k, 2.0)));
    vec2 size = vec2(0.05 + 0.04 * hash21(vec2(k, 3.0)), 0.008) + blur * 0.03;
    vec2 d = abs(q - at) - size;
    float strip = exp(-max(max(d.x, d.y), 0.0) * (90.0 - 70.0 * blur));
    vec3 tone = mod(k, 2.0) < 1.0 ? neon : mix(neon, warm, 0.6);
    color += tone * strip * 0.9;
    float street = exp(-abs(q.x - at.x) / (size.x + 0.02)) * smoothstep(-0.25, -0.5, q.y) * exp(-(-0.25 - q.y) * 2.0);
    color += tone * street * 0.12 * (0.8 + 0.4 * noise2(vec2(q.x * 30.0, q.y * 4.0 - t)));
  }
  float radius = 0.006 + 0.07 * blur;
  float energy = mix(2.2, 0.42, blur);
  for (int i = 0; i < BOKEH_LIGHTS; i++) {
    float k = float(i);
    vec2 r = hash22(vec2(k, 7.7));
    float kind = hash21(vec2(k, 1.3));
    vec2 at = vec2(r.x * 2.2 - 1.1, -0.42 + r.y * 0.22);
    vec3 tone = warm;
    float pulse = 1.0;
    if (kind < 0.3) {
      at.y = -0.12 + r.y * 0.08;
    } else if (kind < 0.5) {
      tone = neon;
      at.y = -0.05 + r.y * 0.3;
    } else if (kind < 0.75) {
      tone = vec3(1.0, 0.08, 0.05);
      at.x = fract(r.x - t * 0.03 * (0.5 + r.y)) * 2.4 - 1.2;
      pulse = 1.0 + 0.8 * bass;
    } else {
      tone = vec3(1.0, 0.9, 0.75);
      at.x = fract(r.x + t * 0.04 * (0.5 + r.y)) * 2.4 - 1.2;
      pulse = 1.0 + 0.8 * bass;
    }
    float size = radius * (0.7 + 0.6 * r.y);
    float disc = smoothstep(size, size * (0.75 - 0.3 * blur), length(q - at));
    color += tone * disc * energy * pulse * (0.18 + 0.12 * r.x);
  }
  return color;
}

void main() {
  float aspect = u_resolution.x / max(u_resolution.y, 1.0);
  vec2 p = (v_uv - 0.5) * vec2(aspect, 1.0);
  float t = u_time * 0.56 * u_speed;
  vec2 shift = u_mouse - 0.5;
  vec3 warm = toLinear(u_colorA);
  vec3 neon = toLinear(u_colorB);
  vec3 sky = toLinear(u_colorC);

  vec4 dropsA = rainDropLayer(p, vec2(4.4, 2.0), 0.88 * t);
  vec4 dropsB = rainDropLayer(p + vec2(0.37, 0.11), vec2(8.0, 3.4), 0.62 * t);
  vec3 beadsA = clingingBeads(p, 13.5, t);
  vec3 beadsB = clingingBeads(p + 0.21, 32.0, t);
  vec3 beadsC = clingingBeads(p + 0.43, 58.0, t);
  float wiped = max(dropsA.w, dropsB.w);
  float drop = max(dropsA.z, dropsB.z);
  float beads = max(beadsA.z, max(beadsB.z, beadsC.z)) * (1.0 - wiped);
  vec2 normal = dropsA.xy + dropsB.xy + (beadsA.xy + beadsB.xy + beadsC.xy) * (1.0 - wiped);
  float water = max(drop, beads);
  float blur = mix(mix(0.88, 0.44, wiped), 0.07, water);
  vec2 scenePoint = p + shift * 0.032 - normal * 0.09;
  vec3 color = cityRainScene(scenePoint, blur, t, u_bass, warm, neon, sky);
  float fog = (1.0 - wiped) * (1.0 - water);
  color = mix(color, color * 0.75 + sky * 0.9 + warm * 0.02, fog * 0.35);

  float rim = smoothstep(0.55, 1.0, length(normal)) * water;
  color *= 1.0 - 0.45 * rim;
  vec2 highlight = normal - vec2(-0.35, 0.45);
  color += vec3(1.0, 0.97, 0.92) * exp(-dot(highlight, highlight) * 60.0) * water * 0.55;
  color += mix(warm, neon, 0.5) * smoothstep(0.3, 0.9, -normal.y) * water * 0.12;
  fragColor = vec4(finalizeFrame(color, v_uv), 1.0);
}
`;
