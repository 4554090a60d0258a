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

// Views that draw live audio levels, statistics or the now-playing record.
export const liveDataViews = Object.freeze({ audio: ["studio", "focus"], media: ["studio"] });
