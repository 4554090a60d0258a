// Compiling and linking one full-screen shader program. Failures are values: { error }.

// Every uniform the shared header declares.
export const SHADER_UNIFORMS = Object.freeze([
  "u_time",
  "u_resolution",
  "u_mouse",
  "u_bass",
  "u_mid",
  "u_treble",
  "u_speed",
  "u_intensity",
  "u_colorA",
  "u_colorB",
  "u_colorC",
  "u_spectrum",
]);

export const NO_WEBGL2_TEXT = "当前渲染环境不支持硬件着色器预览";

function compileShader(gl, type, source) {
  const shader = gl.createShader(type);
  if (!shader) return { error: "无法创建着色器" };
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (gl.getShaderParameter(shader, gl.COMPILE_STATUS)) return { shader };
  const log = gl.getShaderInfoLog(shader) || "";
  gl.deleteShader(shader);
  return { error: log.trim() ? log : "编译失败" };
}

// With `checkLink` false a program whose link failed is still handed back.
export function buildProgram(gl, vertexSource, fragmentSource, { checkLink = true } = {}) {
  const vertex = compileShader(gl, gl.VERTEX_SHADER, vertexSource);
  if (vertex.error) return vertex;
  const fragment = compileShader(gl, gl.FRAGMENT_SHADER, fragmentSource);
  if (fragment.error) {
    gl.deleteShader(vertex.shader);
    return fragment;
  }
  const program = gl.createProgram();
  if (!program) {
    gl.deleteShader(vertex.shader);
    gl.deleteShader(fragment.shader);
    return { error: "无法创建着色器程序" };
  }
  gl.attachShader(program, vertex.shader);
  gl.attachShader(program, fragment.shader);
  gl.linkProgram(program);
  gl.deleteShader(vertex.shader);
  gl.deleteShader(fragment.shader);
  if (checkLink && !gl.getProgramParameter(program, gl.LINK_STATUS)) {
    const log = gl.getProgramInfoLog(program) || "";
    gl.deleteProgram(program);
    return { error: log.trim() ? log : "着色器链接失败" };
  }
  return { program };
}

// Draws one frame of a built program over the full-screen triangle. fixed: the static uniforms
// (speed, intensity, colours); frame: { width, height, time, mouse, bass, mid, treble, bands }.
export function drawShaderFrame(gl, vertexArray, { program, where }, fixed, frame) {
  gl.viewport(0, 0, frame.width, frame.height);
  gl.useProgram(program);
  gl.bindVertexArray(vertexArray);
  gl.uniform1f(where.u_time, frame.time);
  gl.uniform2f(where.u_resolution, frame.width, frame.height);
  gl.uniform2f(where.u_mouse, frame.mouse[0], frame.mouse[1]);
  gl.uniform1f(where.u_bass, frame.bass);
  gl.uniform1f(where.u_mid, frame.mid);
  gl.uniform1f(where.u_treble, frame.treble);
  gl.uniform1f(where.u_speed, fixed.speed);
  gl.uniform1f(where.u_intensity, fixed.intensity);
  gl.uniform3fv(where.u_colorA, fixed.colorA);
  gl.uniform3fv(where.u_colorB, fixed.colorB);
  gl.uniform3fv(where.u_colorC, fixed.colorC);
  if (where.u_spectrum) gl.uniform1fv(where.u_spectrum, frame.bands);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}
