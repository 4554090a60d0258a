import { Camera, Lock, Play, SlidersHorizontal, X } from "lucide-react";
import { useId, useRef } from "react";
import { labelTables } from "../../locale/labels.js";
import { resolutionLabel } from "../../model/formatters.js";
import WallpaperStage from "../../wallpaper/WallpaperStage.jsx";
import { captureStageSnapshot } from "../../wallpaper/stageSnapshot.js";
import DialogFrame from "./DialogFrame.jsx";
import { pick } from "./dialogTexts.js";
import "./dialogs.css";

const TEXTS = {
  adjust: ["调色倍速", "Adjust & Speed"],
  snapshot: ["保存快照", "Save Snapshot"],
  lockscreen: ["设为锁屏", "Set as Lock Screen"],
  close: ["关闭", "Close"],
};

function captionOf(item, english) {
  const kinds = labelTables[english ? "en" : "zh"].kind;
  return [item.title, resolutionLabel(item.width, item.height), kinds[item.kind] ?? item.kind].join(" · ");
}

// A full-window preview of one item with the live data; snapshot callbacks get a PNG data URL or null.
export default function PreviewLayer({
  english,
  texts,
  item,
  settings = {},
  spectrum,
  sysStats,
  mediaInfo,
  platform,
  onAdjust,
  onSnapshot,
  onLockscreen,
  onApply,
  onClose,
}) {
  const captionId = useId();
  const stageBoxRef = useRef(null);
  const text = (key) => pick(english, TEXTS[key]);
  const snapshot = () => captureStageSnapshot(stageBoxRef.current);

  return (
    <DialogFrame scrimClassName="lib-preview-layer" className="lib-preview" labelledBy={captionId} onClose={onClose}>
      <div ref={stageBoxRef} className="lib-preview__stage">
        <WallpaperStage
          item={item}
          spectrum={spectrum}
          sysStats={sysStats}
          mediaInfo={mediaInfo}
          muted={!settings.audio}
          volume={settings.volume}
          transitionStyle={settings.transitionStyle}
          transitionDurationMs={settings.transitionDurationMs}
          mouseParallax={settings.mouseParallax}
          audioReactive={settings.audioReactive}
        />
      </div>
      <div className="lib-preview__bar">
        <div id={captionId} className="lib-preview__caption">
          {captionOf(item, english)}
        </div>
        <div className="lib-preview__actions">
          {onAdjust && (
            <button type="button" className="lib-dialog__button" data-action="adjust" onClick={() => onAdjust()}>
              <SlidersHorizontal size={15} aria-hidden="true" />
              {text("adjust")}
            </button>
          )}
          <button
            type="button"
            className="lib-dialog__button"
            data-action="snapshot"
            onClick={() => onSnapshot(snapshot())}
          >
            <Camera size={15} aria-hidden="true" />
            {text("snapshot")}
          </button>
          {platform === "windows" && (
            <button
              type="button"
              className="lib-dialog__button"
              data-action="lockscreen"
              onClick={() => onLockscreen(snapshot())}
            >
              <Lock size={15} aria-hidden="true" />
              {text("lockscreen")}
            </button>
          )}
          <button type="button" className="lib-dialog__button is-primary" data-action="apply" onClick={() => onApply()}>
            <Play size={15} aria-hidden="true" />
            {texts.library.applyDesktop}
          </button>
          <button type="button" className="lib-dialog__button" data-action="close" onClick={() => onClose()}>
            <X size={15} aria-hidden="true" />
            {text("close")}
          </button>
        </div>
      </div>
    </DialogFrame>
  );
}
