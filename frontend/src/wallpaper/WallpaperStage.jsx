import { mediaUrl } from "../host/hostApi.js";
import StageCanvas from "./StageCanvas.jsx";
import StageVideo from "./StageVideo.jsx";
import {
  colorFilter,
  effectiveAdjustments,
  effectiveMute,
  effectiveVolume,
  geometryTransform,
  playbackRateOf,
  vignetteBackground,
} from "./stageAdjustments.js";
import { entryTransition, objectFitFor, spanPlacement } from "./stagePlacement.js";
import useLatestRecord from "./hooks/useLatestRecord.js";
import usePointerParallax from "./hooks/usePointerParallax.js";
import "./stage.css";

const SILENT_LEVELS = Object.freeze({ bands: Array(16).fill(0), bass: 0, mid: 0, treble: 0, active: false });
const NO_STATS = Object.freeze({ cpuPercent: 0, memPercent: 0 });
const NOTHING_PLAYING = Object.freeze({ title: "", artist: "", album: "", playing: false, sourceApp: "" });

const MISSING_TEXTS = { video: "视频文件不可用", web: "网页文件不可用", image: "图片文件不可用" };

function joinClasses(...names) {
  return names.filter(Boolean).join(" ");
}

function Placeholder({ text }) {
  return <div className="lf-stage-empty">{text}</div>;
}

// Plays one wallpaper item inside whatever box it is given.
export default function WallpaperStage({
  item,
  fit = "cover",
  layout = "clone",
  paused = false,
  fpsCap = 60,
  muted = true,
  volume = 0.5,
  mouseParallax = true,
  audioReactive = true,
  spectrum,
  sysStats,
  mediaInfo,
  spanBounds,
  monitorRect,
  className,
  transitionStyle = "fade",
  transitionDurationMs = 550,
  onShaderError,
  stageRef,
}) {
  const levels = useLatestRecord(spectrum, SILENT_LEVELS);
  const stats = useLatestRecord(sysStats, NO_STATS);
  const playing = useLatestRecord(mediaInfo, NOTHING_PLAYING);
  const pointerRef = usePointerParallax(mouseParallax);

  const adjustments = effectiveAdjustments(item.adjustments);
  const rate = playbackRateOf(adjustments);
  const transition = entryTransition(transitionStyle, transitionDurationMs);
  const vignette = vignetteBackground(adjustments);
  const transform = geometryTransform(adjustments);
  const paint = {
    filter: colorFilter(adjustments),
    transform,
    "--lf-geometry": transform,
    animationDuration: transition ? `${transition.durationMs}ms` : undefined,
  };
  const classOf = (base) => joinClasses(base, transition?.className);

  let element;
  if (item.kind === "shader" || item.kind === "scene") {
    element = (
      <StageCanvas
        key={`${item.id}:${item.kind}`}
        className={classOf("lf-stage-canvas")}
        style={paint}
        stageRef={stageRef}
        pointerRef={pointerRef}
        loopOptions={{
          item,
          paused,
          fpsCap,
          rate,
          mouseParallax,
          audioReactive,
          levels,
          stats,
          playing,
          onShaderError,
        }}
      />
    );
  } else {
    const src = mediaUrl(item.path);
    const kind = item.kind === "video" || item.kind === "web" ? item.kind : "image";
    const placed = { ...paint, objectFit: objectFitFor(fit), ...spanPlacement(layout, spanBounds, monitorRect) };
    if (!src) {
      element = <Placeholder key={item.id} text={MISSING_TEXTS[kind]} />;
    } else if (kind === "video") {
      element = (
        <StageVideo
          key={item.id}
          src={src}
          itemId={item.id}
          className={classOf("lf-stage-media")}
          style={placed}
          paused={paused}
          muted={effectiveMute(adjustments, muted)}
          volume={effectiveVolume(adjustments, volume)}
          rate={rate}
        />
      );
    } else if (kind === "web") {
      element = (
        <iframe
          key={item.id}
          className={classOf("lf-stage-iframe")}
          style={paint}
          src={src}
          title={item.title}
          sandbox="allow-scripts allow-forms"
          referrerPolicy="no-referrer"
        />
      );
    } else {
      element = <img key={item.id} className={classOf("lf-stage-media")} style={placed} src={src} alt={item.title} />;
    }
  }

  return (
    <div className={joinClasses("lf-stage", className)}>
      {element}
      {vignette && <div className="lf-stage-vignette" style={{ background: vignette }} />}
    </div>
  );
}
