// Library changes of the in-browser preview, as pure functions from one config to the next.
// `random` is a function giving a number in [0, 1).

export function removeWallpaperFrom(config, id) {
  const schedule = config.schedule ?? {};
  return {
    ...config,
    wallpapers: (config.wallpapers ?? []).filter((item) => item.id !== id),
    assignments: (config.assignments ?? []).filter((a) => a.wallpaperId !== id),
    schedule: { ...schedule, rules: (schedule.rules ?? []).filter((rule) => rule.wallpaperId !== id) },
    playlists: (config.playlists ?? []).map((playlist) => ({
      ...playlist,
      wallpaperIds: (playlist.wallpaperIds ?? []).filter((wallpaperId) => wallpaperId !== id),
    })),
  };
}

function isPerMonitor(config) {
  return config.layout === "perMonitor" && (config.assignments ?? []).some((a) => a.monitorId !== "*");
}

export function isPlaylistActive(config) {
  return Boolean(config.schedule?.playlistEnabled && config.schedule?.activePlaylistId);
}

// An id that is not in the library counts as position -1, so the next item is the first.
function nextId(items, currentId) {
  const position = items.findIndex((item) => item.id === currentId);
  return items[(position + 1) % items.length].id;
}

function withFirstAssignment(config, wallpaperId) {
  const [first, ...rest] = config.assignments ?? [];
  const assignments = first ? [{ ...first, wallpaperId }, ...rest] : [{ monitorId: "*", wallpaperId, fit: "cover" }];
  return { ...config, assignments };
}

// Null when there is nothing to change.
export function nextWallpaperIn(config) {
  const items = config.wallpapers ?? [];
  if (items.length === 0) return null;
  if (isPerMonitor(config)) {
    return {
      ...config,
      assignments: config.assignments.map((a) => ({ ...a, wallpaperId: nextId(items, a.wallpaperId) })),
    };
  }
  return withFirstAssignment(config, nextId(items, config.assignments?.[0]?.wallpaperId));
}

function pick(candidates, random) {
  const index = Math.min(candidates.length - 1, Math.floor(random() * candidates.length));
  return candidates[index];
}

export function randomWallpaperIn(config, random) {
  const ids = (config.wallpapers ?? []).map((item) => item.id);
  if (ids.length === 0) return null;
  if (isPerMonitor(config)) {
    const chosen = new Set();
    const assignments = config.assignments.map((a) => {
      const others = ids.filter((id) => id !== a.wallpaperId);
      const fresh = others.filter((id) => !chosen.has(id));
      const wallpaperId = pick(fresh.length ? fresh : others.length ? others : ids, random);
      chosen.add(wallpaperId);
      return { ...a, wallpaperId };
    });
    return { ...config, assignments };
  }
  const current = config.assignments?.[0]?.wallpaperId;
  const others = ids.filter((id) => id !== current);
  return withFirstAssignment(config, pick(others.length ? others : ids, random));
}

export function applyProfileTo(config, profileId) {
  const profile = (config.profiles ?? []).find((p) => p.id === profileId);
  if (!profile) throw new Error("找不到指定方案预设");
  const next = {
    ...config,
    layout: profile.layout,
    assignments: profile.assignments,
    activeProfileId: profile.id,
    settings: {
      ...config.settings,
      audio: profile.audio,
      volume: profile.volume,
      hideDesktopIcons: profile.hideDesktopIcons,
      taskbarStyle: profile.taskbarStyle,
      taskbarColor: profile.taskbarColor,
      taskbarOpacity: profile.taskbarOpacity,
    },
  };
  if (profile.activePlaylistId) {
    next.schedule = { ...config.schedule, activePlaylistId: profile.activePlaylistId };
  }
  return next;
}

function trimmed(text) {
  return typeof text === "string" ? text.trim() : "";
}

// Gives [config with the item, item].
export function withCreativeWallpaper(config, input, nowMs) {
  const id = trimmed(input.id) || `custom-${nowMs}`;
  const items = config.wallpapers ?? [];
  const existing = items.find((item) => item.id === id);
  const item = {
    id,
    title: trimmed(input.title) || "自定义作品",
    path: "",
    kind: input.kind,
    width: 3840,
    height: 2160,
    codec: input.kind === "shader" ? "实时渲染" : "动态场景",
    fps: 60,
    addedAt: new Date(nowMs).toISOString(),
    thumbnail: input.thumbnailBase64 || existing?.thumbnail,
    tags: input.tags ?? [],
    favorite: existing?.favorite ?? false,
    builtin: false,
    variants: [],
    shader: input.shader ?? undefined,
    scene: input.scene ?? undefined,
  };
  const wallpapers = existing ? items.map((it) => (it.id === id ? item : it)) : [item, ...items];
  return [{ ...config, wallpapers }, item];
}

const WEB_SCHEME = /^https?:\/\//i;

export function withWebUrl(config, url, title, nowMs) {
  const address = trimmed(url);
  if (!WEB_SCHEME.test(address)) throw new Error("网页壁纸链接必须以 https:// 或 http:// 开头");
  const host = address.replace(WEB_SCHEME, "").split("/")[0];
  const item = {
    id: `web-${nowMs}`,
    title: trimmed(title) || host || "网页壁纸",
    path: address,
    kind: "web",
    width: 3840,
    height: 2160,
    codec: "Web URL",
    fps: 60,
    addedAt: new Date(nowMs).toISOString(),
    tags: ["网页", "在线"],
    favorite: false,
    builtin: false,
    variants: [],
  };
  return { ...config, wallpapers: [item, ...(config.wallpapers ?? [])] };
}

// The given item, else the first assignment's, else the first item.
export function accentColourOf(config, wallpaperId) {
  const items = config.wallpapers ?? [];
  const byId = (id) => (id == null ? undefined : items.find((it) => it.id === id));
  const item = byId(wallpaperId) ?? byId(config.assignments?.[0]?.wallpaperId) ?? items[0];
  return item?.shader?.colorA || item?.scene?.backgroundColorB || "#1e293b";
}
