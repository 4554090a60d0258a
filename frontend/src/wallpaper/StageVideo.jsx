import { useEffect, useRef } from "react";

function askToPlay(video) {
  try {
    const attempt = video.play();
    if (attempt && typeof attempt.catch === "function") attempt.catch(() => {});
  } catch {
    // a refused play request leaves the video as it is
  }
}

// A looping inline video kept in step with the pause, sound and rate inputs.
export default function StageVideo({ src, itemId, className, style, paused, muted, volume, rate }) {
  const videoRef = useRef(null);
  useEffect(() => {
    const video = videoRef.current;
    if (!video) return;
    video.muted = muted;
    video.volume = volume;
    video.playbackRate = rate;
    if (paused) video.pause();
    else askToPlay(video);
  }, [paused, muted, volume, rate, itemId, src]);
  return (
    <video
      ref={videoRef}
      className={className}
      style={style}
      src={src}
      autoPlay={!paused}
      loop
      muted={muted}
      playsInline
    />
  );
}
