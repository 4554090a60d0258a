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
