import { Check, Code2 } from "lucide-react";
import { shaderPresetLabels } from "../locale/labels.js";
import ColourField from "./controls/ColourField.jsx";
import RangeField from "./controls/RangeField.jsx";
import ToggleRow from "./controls/ToggleRow.jsx";
import { shaderPresetColours } from "./studioDefaults.js";

// "光影风格与色彩": presets, colours, motion and the own fragment shader.
export default function ShaderControls({ texts, shader, codeEditorOpen, dispatch }) {
  const studio = texts.studio;
  const change = (changes) => dispatch({ type: "shader", changes });
  return (
    <section className="studio-section" data-section="shader">
      <h3 className="studio-section__title">光影风格与色彩</h3>
      <div className="studio-presets" role="group" aria-label={studio.shaderPreset}>
        {Object.keys(shaderPresetColours).map((preset) => {
          const current = shader.preset === preset;
          const [colorA, colorB, colorC] = shaderPresetColours[preset];
          return (
            <button
              key={preset}
              type="button"
              className={`studio-preset${current ? " is-current" : ""}`}
              data-action="shader-preset"
              data-preset={preset}
              aria-pressed={current}
              onClick={() => dispatch({ type: "preset", preset })}
            >
              <span
                className="studio-preset__swatch"
                style={{ background: `linear-gradient(135deg, ${colorC}, ${colorA}, ${colorB})` }}
                aria-hidden="true"
              />
              <span>{shaderPresetLabels[preset]}</span>
              {current && <Check size={14} aria-hidden="true" />}
            </button>
          );
        })}
      </div>
      <div className="studio-colours">
        <ColourField
          label={studio.shaderColorA}
          value={shader.colorA}
          field="colorA"
          onChange={(colorA) => change({ colorA })}
        />
        <ColourField
          label={studio.shaderColorB}
          value={shader.colorB}
          field="colorB"
          onChange={(colorB) => change({ colorB })}
        />
        <ColourField
          label={studio.shaderColorC}
          value={shader.colorC}
          field="colorC"
          onChange={(colorC) => change({ colorC })}
        />
      </div>
      <RangeField
        label={studio.shaderSpeed}
        shown={`${Number(shader.speed).toFixed(2)}x`}
        value={shader.speed}
        min={0.2}
        max={2.5}
        step={0.05}
        field="shader-speed"
        onChange={(speed) => change({ speed })}
      />
      <RangeField
        label={studio.shaderIntensity}
        shown={`${Number(shader.intensity).toFixed(2)}x`}
        value={shader.intensity}
        min={0.5}
        max={1.8}
        step={0.05}
        field="shader-intensity"
        onChange={(intensity) => change({ intensity })}
      />
      <ToggleRow
        label={studio.shaderAudioReactive}
        on={shader.audioReactive}
        field="shader-audio"
        onChange={(audioReactive) => change({ audioReactive })}
      />
      <ToggleRow
        label={studio.shaderMouseParallax}
        on={shader.mouseParallax}
        field="shader-parallax"
        onChange={(mouseParallax) => change({ mouseParallax })}
      />
      <button
        type="button"
        className="studio-button"
        data-action="code-editor"
        aria-expanded={codeEditorOpen}
        onClick={() => dispatch({ type: "set", changes: { codeEditorOpen: !codeEditorOpen } })}
      >
        <Code2 size={15} aria-hidden="true" />
        {codeEditorOpen ? "收起高级自定义代码" : studio.shaderAdvanced}
      </button>
      {codeEditorOpen && (
        <label className="studio-field">
          <span className="studio-field__label">自定义片段着色器（GLSL ES 3.00，留空则使用所选预设）</span>
          <textarea
            className="studio-code"
            value={shader.customGlsl ?? ""}
            placeholder="#version 300 es ..."
            spellCheck={false}
            data-field="custom-glsl"
            onChange={(event) => dispatch({ type: "customGlsl", text: event.target.value })}
          />
        </label>
      )}
    </section>
  );
}
