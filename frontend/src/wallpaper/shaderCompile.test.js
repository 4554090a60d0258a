// Every built-in fragment shader compiles offline as GLSL ES 3.00, before any browser runs.

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { fullScreenVertexShader } from "./shaderHeader.js";
import { sceneBackdropFragment } from "./scene/backdropShader.js";
import { fragmentShaderFor, presetIds } from "./shaderPresets.js";

const VALIDATOR = process.env.LF_GLSLANG || "glslangValidator";

// [name, stage, full source]: add a built-in program here to have it checked.
const SOURCES = [
  ["full-screen vertex", "vert", fullScreenVertexShader],
  ...presetIds().map((id) => [`preset ${id}`, "frag", fragmentShaderFor(id)]),
  ["scene backdrop", "frag", sceneBackdropFragment],
];

function validatorMissing() {
  const probe = spawnSync(VALIDATOR, ["--version"], { encoding: "utf8" });
  return Boolean(probe.error);
}

const missing = validatorMissing();
const MISSING_TEXT = `${VALIDATOR} not found: install glslang-tools (scripts/setup does) to check the shaders`;

describe("built-in shaders compile as GLSL ES 3.00", () => {
  const folder = mkdtempSync(join(tmpdir(), "lf-shaders-"));
  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  // Outside CI a machine without the tool skips with the reason; in CI it fails.
  it.skipIf(missing && !process.env.CI)("has the validator", () => {
    expect(missing, MISSING_TEXT).toBe(false);
  });
  if (missing && !process.env.CI) console.warn(`skipping the shader compile check: ${MISSING_TEXT}`);

  it.skipIf(missing).each(SOURCES)("%s", (name, stage, source) => {
    const file = join(folder, `${name.replace(/\W+/g, "-")}.${stage}`);
    writeFileSync(file, source);
    const run = spawnSync(VALIDATOR, ["-S", stage, file], { encoding: "utf8" });
    expect(run.status, `${name}:\n${run.stdout}${run.stderr}`).toBe(0);
  });

  it.skipIf(missing)("reports a syntax error in a preset as a failure", () => {
    const file = join(folder, "broken.frag");
    writeFileSync(file, fragmentShaderFor("aurora").replace("void main() {", "void main() { float x = ;"));
    const run = spawnSync(VALIDATOR, ["-S", "frag", file], { encoding: "utf8" });
    expect(run.status).not.toBe(0);
    expect(run.stdout).toMatch(/syntax error/);
  });
});
