import { useCallback } from "react";
import { playbackHost } from "./playbackHost.js";
import { widgetFlagsOf } from "./surfaceIntake.js";
import usePolledRecord from "./hooks/usePolledRecord.js";
import useWallpaperSurface from "./hooks/useWallpaperSurface.js";
import WallpaperStage from "./WallpaperStage.jsx";
import "./playbackPages.css";

const NO_STATS = { cpuPercent: 0, memPercent: 0 };
const NOTHING_PLAYING = { title: "", artist: "", album: "", playing: false, sourceApp: "" };

// The page of one wallpaper window: plays what the engine sends for `monitorId`.
export default function WallpaperPage({ monitorId, host = playbackHost }) {
  const surface = useWallpaperSurface(host, monitorId);
  const flags = widgetFlagsOf(surface?.item);
  const fetchStats = useCallback(() => host.systemStats(), [host]);
  const fetchPlaying = useCallback(() => host.mediaNowPlaying(), [host]);
  const sysStats = usePolledRecord(flags.showSystemStats, fetchStats, 2000, NO_STATS);
  const mediaInfo = usePolledRecord(flags.showMediaCard, fetchPlaying, 3000, NOTHING_PLAYING);

  if (!surface?.item) return <div className="lf-wallpaper-blank" />;
  return (
    <div className="lf-wallpaper-fullscreen">
      <WallpaperStage
        item={surface.item}
        fit={surface.fit}
        layout={surface.layout}
        paused={surface.paused}
        fpsCap={surface.fpsCap}
        muted={surface.muted}
        volume={surface.volume}
        mouseParallax={surface.mouseParallax}
        audioReactive={surface.audioReactive}
        spanBounds={surface.spanBounds}
        monitorRect={surface.monitorRect}
        sysStats={sysStats}
        mediaInfo={mediaInfo}
      />
    </div>
  );
}
