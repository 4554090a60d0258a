import { Camera, Package, Play, Save } from "lucide-react";
import { useRef } from "react";
import WallpaperStage from "../wallpaper/WallpaperStage.jsx";
import { MAX_REGIONS, pointerFraction } from "./painting.js";
import { effectColour } from "./studioDefaults.js";

function RegionMarker({ region }) {
  const colour = effectColour(region.effect);
  return (
    <span
      className="studio-region"
      data-effect={region.effect}
      style={{
        left: `${region.x * 100}%`,
        top: `${region.y * 100}%`,
        width: `${region.radius * 200}%`,
        borderColor: colour,
        background: `${colour}22`,
        boxShadow: `0 0 18px ${colour}44`,
      }}
    />
  );
}

// The left column: the live stage (with the painted regions while painting), its badge, the
// shader error and the action bar. `boxRef` is the stage box, `canvasRef` the stage's canvas.
export default function StudioStage({
  texts,
  item,
  live,
  painting,
  regions,
  shaderError,
  saving,
  desktop,
  boxRef,
  canvasRef,
  onShaderError,
  onPaint,
  onSave,
  onSnapshot,
  onExport,
}) {
  const pressed = useRef(false);
  const paintFrom = (event) =>
    onPaint(pointerFraction(boxRef.current?.getBoundingClientRect(), event.clientX, event.clientY));
  const handlers = painting
    ? {
        onPointerDown: (event) => {
          pressed.current = true;
          paintFrom(event);
        },
        onPointerMove: (event) => {
          if (pressed.current && event.buttons) paintFrom(event);
        },
        onPointerUp: () => {
          pressed.current = false;
        },
        onPointerLeave: () => {
          pressed.current = false;
        },
      }
    : {};
  const studio = texts.studio;
  return (
    <div className="studio-stage-column">
      <div ref={boxRef} className={`studio-stage${painting ? " is-painting" : ""}`} data-painting={painting}>
        <WallpaperStage
          item={item}
          spectrum={live.spectrum}
          sysStats={live.sysStats}
          mediaInfo={live.mediaInfo}
          mouseParallax
          audioReactive
          onShaderError={onShaderError}
          stageRef={canvasRef}
        />
        {painting && (
          <div className="studio-paint-layer" data-paint-layer="" {...handlers}>
            {regions.map((region, index) => (
              <RegionMarker key={`${index}:${region.x}:${region.y}`} region={region} />
            ))}
          </div>
        )}
        <span className="studio-stage__badge">
          {painting ? `动态涂抹模式 · 已绘制 ${regions.length}/${MAX_REGIONS} 区域` : "实时预览 · 4K 渲染"}
        </span>
      </div>
      {shaderError && (
        <p className="studio-error" role="alert">
          着色器语法提示：{shaderError}
        </p>
      )}
      <div className="studio-actions">
        <button
          type="button"
          className="studio-button is-primary"
          data-action="save"
          disabled={saving}
          onClick={() => onSave(false)}
        >
          <Save size={15} aria-hidden="true" />
          {studio.saveToLibrary}
        </button>
        <button
          type="button"
          className="studio-button"
          data-action="save-apply"
          disabled={saving}
          onClick={() => onSave(true)}
        >
          <Play size={15} aria-hidden="true" />
          {studio.saveAndApply}
        </button>
        <button type="button" className="studio-button" data-action="snapshot" onClick={onSnapshot}>
          <Camera size={15} aria-hidden="true" />
          保存高清快照
        </button>
        {desktop && (
          <button type="button" className="studio-button" data-action="export" onClick={onExport}>
            <Package size={15} aria-hidden="true" />
            {studio.exportPackage}
          </button>
        )}
      </div>
    </div>
  );
}
