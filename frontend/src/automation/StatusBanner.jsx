import { fill } from "./automationTexts.js";

// What the schedule decides now: the engine's label first, else the page's own evaluation.
export default function StatusBanner({ texts, t, banner }) {
  const s = texts.schedule;
  return (
    <section className="auto-banner" data-matched={banner.matched ? "true" : "false"}>
      <h3 className="auto-banner__title">{s.bannerTitle}</h3>
      {banner.matched ? (
        <p className="auto-banner__text">
          {s.bannerActiveRule}
          <strong className="auto-banner__label">{banner.label}</strong>
          {banner.wallpaper !== null && fill(t.currentWallpaper, { title: banner.wallpaper })}
        </p>
      ) : (
        <p className="auto-banner__text">{s.bannerDefault}</p>
      )}
    </section>
  );
}
