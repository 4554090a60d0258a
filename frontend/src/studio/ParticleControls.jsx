import { particleLabels } from "../locale/labels.js";
import ChoiceField from "./controls/ChoiceField.jsx";
import ColourField from "./controls/ColourField.jsx";
import RangeField from "./controls/RangeField.jsx";

// The particle effect: kind, colour, count, speed and size (wind and pulse keep their values).
export default function ParticleControls({ texts, particles, dispatch }) {
  const studio = texts.studio;
  const change = (changes) => dispatch({ type: "particles", changes });
  return (
    <section className="studio-section" data-section="particles">
      <h3 className="studio-section__title">{studio.particleType}</h3>
      <ChoiceField
        label="特效样式"
        value={particles.kind}
        labels={particleLabels}
        field="particle-kind"
        onChange={(kind) => change({ kind })}
      />
      <ColourField
        label={studio.particleColor}
        value={particles.color}
        field="particle-color"
        onChange={(color) => change({ color })}
      />
      <RangeField
        label={studio.particleCount}
        shown={String(particles.count)}
        value={particles.count}
        min={10}
        max={300}
        step={5}
        field="particle-count"
        onChange={(count) => change({ count })}
      />
      <RangeField
        label={studio.particleSpeed}
        shown={`${Number(particles.speed).toFixed(1)}x`}
        value={particles.speed}
        min={0.2}
        max={2.5}
        step={0.1}
        field="particle-speed"
        onChange={(speed) => change({ speed })}
      />
      <RangeField
        label={studio.particleSize}
        shown={`${Number(particles.size).toFixed(1)}x`}
        value={particles.size}
        min={0.5}
        max={2.5}
        step={0.1}
        field="particle-size"
        onChange={(size) => change({ size })}
      />
    </section>
  );
}
