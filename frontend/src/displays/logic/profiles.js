// Desktop profiles: saving the current setup as one, deleting one, and the line of its card.

export const DEFAULT_TASKBAR_COLOR = "#1e293b";
export const DEFAULT_TASKBAR_OPACITY = 0.65;

// "prof-{epoch ms}-{four base-36 characters}".
export function newProfileId(nowMs, random = Math.random) {
  return `prof-${nowMs}-${random().toString(36).slice(2, 6)}`;
}

export function profileName(text, count, english) {
  const name = typeof text === "string" ? text.trim() : "";
  if (name) return name;
  return english ? `Preset ${count + 1}` : `桌面方案 ${count + 1}`;
}

// The config with a profile of the current setup appended and made active: {config, profile}.
export function withProfileSaved(config, text, { now, random = Math.random, english = false }) {
  const profiles = config.profiles ?? [];
  const settings = config.settings ?? {};
  const profile = {
    id: newProfileId(now.getTime(), random),
    name: profileName(text, profiles.length, english),
    layout: config.layout,
    assignments: (config.assignments ?? []).map((a) => ({ ...a })),
    audio: settings.audio,
    volume: settings.volume,
    hideDesktopIcons: settings.hideDesktopIcons,
    taskbarStyle: settings.taskbarStyle,
    taskbarColor: settings.taskbarColor ?? DEFAULT_TASKBAR_COLOR,
    taskbarOpacity: settings.taskbarOpacity ?? DEFAULT_TASKBAR_OPACITY,
    activePlaylistId: config.schedule?.activePlaylistId ?? null,
    createdAt: now.toISOString(),
  };
  return { config: { ...config, profiles: [...profiles, profile], activeProfileId: profile.id }, profile };
}

export function withProfileDeleted(config, profileId) {
  const next = { ...config, profiles: (config.profiles ?? []).filter((p) => p.id !== profileId) };
  if (config.activeProfileId === profileId) next.activeProfileId = null;
  return next;
}

export function profileSummary(profile, english) {
  const pick = (zh, en) => (english ? en : zh);
  return [
    `${(profile.assignments ?? []).length}${pick(" 屏", " screen(s)")}`,
    profile.audio ? pick("有声", "Audio On") : pick("静音", "Muted"),
    profile.hideDesktopIcons ? pick("隐藏图标", "Icons Hidden") : pick("显示图标", "Icons Shown"),
  ].join(" · ");
}

// The name of a profile in a config, empty when it is not there.
export function profileNameIn(config, profileId) {
  return (config?.profiles ?? []).find((p) => p.id === profileId)?.name ?? "";
}
