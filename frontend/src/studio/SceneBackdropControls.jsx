import { ImagePlus, X } from "lucide-react";
import ColourField from "./controls/ColourField.jsx";
import RangeField from "./controls/RangeField.jsx";

const fileName = (path) => String(path).split(/[\\/]/).pop();

// "背景与景深": the two background colours, the background image (desktop host) and the parallax.
export default function SceneBackdropControls({ texts, scene, desktop, dispatch, onChooseImage }) {
  const studio = texts.studio;
  const change = (changes) => dispatch({ type: "scene", changes });
  return (
    <section className="studio-section" data-section="backdrop">
      <h3 className="studio-section__title">背景与景深</h3>
      <div className="studio-colours">
        <ColourField
          label={studio.sceneBgStart}
          value={scene.backgroundColorA}
          field="backgroundColorA"
          onChange={(backgroundColorA) => change({ backgroundColorA })}
        />
        <ColourField
          label={studio.sceneBgEnd}
          value={scene.backgroundColorB}
          field="backgroundColorB"
          onChange={(backgroundColorB) => change({ backgroundColorB })}
        />
      </div>
      {desktop && (
        <div className="studio-image-row">
          <span className="studio-field__label">{studio.sceneBgImage}</span>
          {scene.backgroundImage && (
            <code className="studio-image-row__name" title={scene.backgroundImage}>
              {fileName(scene.backgroundImage)}
            </code>
          )}
          <button type="button" className="studio-button" data-action="choose-image" onClick={onChooseImage}>
            <ImagePlus size={15} aria-hidden="true" />
            {studio.chooseBgImage}
          </button>
          {scene.backgroundImage && (
            <button
              type="button"
              className="studio-button"
              data-action="clear-image"
              onClick={() => dispatch({ type: "backgroundImage", path: null })}
            >
              <X size={15} aria-hidden="true" />
              {studio.clearBgImage}
            </button>
          )}
        </div>
      )}
      <RangeField
        label={studio.parallaxLabel}
        shown={`${Math.round(scene.parallaxStrength * 1000)}%`}
        value={scene.parallaxStrength}
        min={0}
        max={0.1}
        step={0.005}
        field="parallax"
        onChange={(parallaxStrength) => change({ parallaxStrength })}
      />
    </section>
  );
}
