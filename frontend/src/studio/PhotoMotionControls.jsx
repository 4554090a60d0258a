import { Brush, Eraser, Trash2 } from "lucide-react";
import RangeField from "./controls/RangeField.jsx";
import { ERASER, MAX_REGIONS, photoMotionOf } from "./painting.js";
import { motionEffectStyles } from "./studioDefaults.js";

const TIP =
  "先在上方选择一张高清静态背景图，开启“画面涂抹模式”后直接在左侧画布按住鼠标绘制水波、发丝飘动、灯笼发光或 2.5D 悬浮区域（最多 16 处，GPU 实时演算）。";

// "2D 静态图局部动态化编辑器": the photo-motion switch, painting mode, brushes and motion sliders.
export default function PhotoMotionControls({ scene, painting, brush, brushRadius, dispatch }) {
  const motion = photoMotionOf(scene);
  const count = motion.regions?.length ?? 0;
  const change = (changes) => dispatch({ type: "photoMotion", changes });
  return (
    <section className="studio-section" data-section="photo-motion">
      <div className="studio-section__head">
        <h3 className="studio-section__title">2D 静态图局部动态化编辑器</h3>
        <button
          type="button"
          role="switch"
          className="studio-switch"
          title="启用局部动态笔刷效果"
          aria-label="启用局部动态笔刷效果"
          aria-checked={Boolean(motion.enabled)}
          data-field="photo-motion"
          onClick={() => change({ enabled: !motion.enabled })}
        >
          <span className="studio-switch__knob" />
        </button>
      </div>
      <p className="studio-tip">{TIP}</p>
      <div className="studio-row">
        <button
          type="button"
          className={`studio-button${painting ? " is-active" : ""}`}
          data-action="painting"
          aria-pressed={painting}
          onClick={() => dispatch({ type: "painting", on: !painting })}
        >
          <Brush size={15} aria-hidden="true" />
          {painting ? "退出画面涂抹" : "开启画面涂抹"}
        </button>
        <button
          type="button"
          className="studio-button"
          data-action="clear-regions"
          disabled={!count}
          onClick={() => dispatch({ type: "clearRegions" })}
        >
          <Trash2 size={15} aria-hidden="true" />
          {`清空区域（${count}/${MAX_REGIONS}）`}
        </button>
      </div>
      <div className="studio-brushes" role="group" aria-label="笔刷">
        {motionEffectStyles.map((style) => (
          <button
            key={style.effect}
            type="button"
            className={`studio-brush${brush === style.effect ? " is-current" : ""}`}
            data-action="brush"
            data-brush={style.effect}
            aria-pressed={brush === style.effect}
            title={style.hint}
            onClick={() => dispatch({ type: "brush", brush: style.effect })}
          >
            <span className="studio-brush__dot" style={{ background: style.colour }} aria-hidden="true" />
            {style.label}
          </button>
        ))}
        <button
          type="button"
          className={`studio-brush${brush === ERASER ? " is-current" : ""}`}
          data-action="brush"
          data-brush={ERASER}
          aria-pressed={brush === ERASER}
          onClick={() => dispatch({ type: "brush", brush: ERASER })}
        >
          <Eraser size={14} aria-hidden="true" />
          橡皮擦
        </button>
      </div>
      <RangeField
        label="笔刷半径"
        shown={`${Math.round(brushRadius * 100)}%`}
        value={brushRadius}
        min={0.04}
        max={0.28}
        step={0.01}
        field="brush-radius"
        onChange={(value) => dispatch({ type: "set", changes: { brushRadius: value } })}
      />
      <RangeField
        label="动效速度"
        shown={`${Number(motion.speed).toFixed(1)}x`}
        value={motion.speed}
        min={0.2}
        max={2.5}
        step={0.1}
        field="motion-speed"
        onChange={(speed) => change({ speed })}
      />
      <RangeField
        label="动效强度"
        shown={`${Math.round(motion.strength * 100)}%`}
        value={motion.strength}
        min={0.1}
        max={2.2}
        step={0.1}
        field="motion-strength"
        onChange={(strength) => change({ strength })}
      />
    </section>
  );
}
