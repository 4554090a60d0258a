// The main window's views, in the order of the navigation rail.
export const VIEWS = Object.freeze([
  { key: "library", label: (t) => t.nav.library },
  { key: "studio", label: (t) => t.nav.studio },
  { key: "schedule", label: (t) => t.nav.schedule },
  { key: "focus", label: (t) => t.nav.focus },
  { key: "monitors", label: (t) => t.nav.monitors },
  { key: "settings", label: (t) => t.nav.settings },
  { key: "about", label: (t) => t.about.aboutTitle },
]);

export function viewLabel(key, t) {
  return (VIEWS.find((view) => view.key === key) ?? VIEWS[0]).label(t);
}

const AUDIO_VIEWS = ["studio", "focus"];
const MEDIA_VIEWS = ["studio"];

// Which live-data polls run: audio levels and statistics for the views that draw them, the
// now-playing record for the studio; both while the preview is open.
export function liveDataPolls(view, { previewOpen = false } = {}) {
  return {
    audio: previewOpen || AUDIO_VIEWS.includes(view),
    media: previewOpen || MEDIA_VIEWS.includes(view),
  };
}
