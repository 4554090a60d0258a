// The key under which a shader or scene item's preview is cached: the settings that shape its look.

const FNV_OFFSET = 0x811c9dc5;
const FNV_PRIME = 0x01000193;

// FNV-1a over the UTF-16 code units of text, as 8 hex digits.
export function textHash(text) {
  let hash = FNV_OFFSET;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, FNV_PRIME) >>> 0;
  }
  return hash.toString(16).padStart(8, "0");
}

// The code that would draw: "0" without any, else its length and hash, so two codes of one
// length keep apart.
function customCodeKey(code) {
  const trimmed = typeof code === "string" ? code.trim() : "";
  return trimmed ? `${trimmed.length}-${textHash(trimmed)}` : "0";
}

function shaderSignature(shader = {}) {
  const { preset, colorA, colorB, colorC, intensity, customGlsl } = shader;
  return ["sh", preset, colorA, colorB, colorC, intensity, customCodeKey(customGlsl)];
}

function sceneSignature(scene = {}) {
  const { particles = {}, widgets = {} } = scene;
  return [
    "sc",
    scene.backgroundColorA,
    scene.backgroundColorB,
    particles.kind,
    particles.color,
    widgets.showClock,
    widgets.greeting ?? "",
    widgets.showSystemStats,
  ];
}

// Null for kinds without a procedural preview. Absent fields read "undefined".
export function previewSignature(item) {
  let fields;
  if (item?.kind === "shader") fields = shaderSignature(item.shader ?? undefined);
  else if (item?.kind === "scene") fields = sceneSignature(item.scene ?? undefined);
  else return null;
  return fields.map((field) => `${field}`).join(":");
}
