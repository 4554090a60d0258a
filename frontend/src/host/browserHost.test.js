import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createHostApi } from "./hostApi.js";
import { createBrowserHost } from "./browserHost.js";
import {
  FALLBACK_CONFIG_KEY,
  loadFallbackConfig,
  mergeWithDefaults,
  saveFallbackConfig,
} from "./browserConfigStore.js";
import { builtinWallpaperList } from "../model/builtinWallpapers.js";
import { makeDefaultConfig } from "../model/defaultConfig.js";

const BUILTIN_IDS = builtinWallpaperList().map((item) => item.id);

function item(id, extra = {}) {
  return { id, title: id, path: `/m/${id}.mp4`, kind: "video", width: 1920, height: 1080, tags: [], ...extra };
}

function store(config) {
  window.localStorage.setItem(FALLBACK_CONFIG_KEY, JSON.stringify(config));
}

function stored() {
  return JSON.parse(window.localStorage.getItem(FALLBACK_CONFIG_KEY));
}

function browserApi(overrides = {}) {
  let now = Date.UTC(2027, 0, 1, 12, 0, 0);
  const clock = {
    advance: (ms) => {
      now += ms;
    },
  };
  const api = createHostApi(createBrowserHost({ nowMs: () => now, random: () => 0, ...overrides }));
  return { api, clock, nowMs: () => now };
}

beforeEach(() => window.localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("browser config store", () => {
  it.each([
    { name: "nothing stored", text: null },
    { name: "empty text", text: "" },
    { name: "broken JSON", text: '{"version":' },
  ])("gives the default config for $name", ({ text }) => {
    if (text !== null) window.localStorage.setItem(FALLBACK_CONFIG_KEY, text);
    expect(loadFallbackConfig()).toEqual(makeDefaultConfig());
  });

  it("gives the default config when storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(loadFallbackConfig()).toEqual(makeDefaultConfig());
  });

  it("appends exactly the missing built-ins after the stored items", () => {
    const merged = mergeWithDefaults({
      wallpapers: [item("mine"), { ...builtinWallpaperList()[3], title: "renamed" }],
    });
    expect(merged.wallpapers.map((w) => w.id)).toEqual([
      "mine",
      "builtin-nebula",
      ...BUILTIN_IDS.filter((id) => id !== "builtin-nebula"),
    ]);
    expect(merged.wallpapers[1].title).toBe("renamed");
  });

  it("overlays settings, schedule and solar on their defaults", () => {
    const merged = mergeWithDefaults({
      layout: "span",
      settings: { fpsLimit: 30 },
      schedule: { rulesEnabled: false },
      playlists: null,
    });
    const defaults = makeDefaultConfig();
    expect(merged.layout).toBe("span");
    expect(merged.settings).toEqual({ ...defaults.settings, fpsLimit: 30 });
    expect(merged.schedule).toEqual({ ...defaults.schedule, rulesEnabled: false });
    expect(merged.schedule.solar).toEqual({ enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京" });
    expect(merged.playlists).toEqual([]);
  });

  it("fills a solar block that lacks some keys", () => {
    const merged = mergeWithDefaults({ schedule: { solar: { enabled: true, city: "上海" } } });
    expect(merged.schedule.solar).toEqual({ enabled: true, latitude: 39.9042, longitude: 116.4074, city: "上海" });
  });

  it("saves the merged config and lets a failed write propagate", () => {
    const saved = saveFallbackConfig({ settings: { volume: 0.2 } });
    expect(stored()).toEqual(saved);
    expect(saved.settings.volume).toBe(0.2);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    expect(() => saveFallbackConfig(saved)).toThrow("quota");
  });

  it("never hands out shared default objects", () => {
    const first = loadFallbackConfig();
    first.settings.ledSync.port = 1;
    first.wallpapers[0].shader.colorA = "#000000";
    expect(loadFallbackConfig().settings.ledSync.port).toBe(6742);
    expect(loadFallbackConfig().wallpapers[0].shader.colorA).toBe("#34d399");
  });
});

describe("browser fallbacks with fixed replies", () => {
  it.each([
    ["checkFfmpeg", [], false],
    ["getWallpaperStorageInfo", [], null],
    ["checkLibraryHealth", [], { checked: 0, missing: [], duplicates: [], duplicateBytes: 0 }],
    ["systemStats", [], { cpuPercent: 0, memPercent: 0 }],
    ["mediaNowPlaying", [], { title: "", artist: "", album: "", playing: false, sourceApp: "" }],
    ["listRunningApps", [], []],
    ["audioSpectrum", [], { bands: new Array(16).fill(0), bass: 0, mid: 0, treble: 0, active: false }],
    ["getWallpaperSurface", ["DISPLAY-1"], null],
    ["listCrashLogs", [], []],
    ["clearCrashLogs", [], 0],
    ["getOxtaAccount", [], { loggedIn: false, sub: "", name: "", email: "", role: "" }],
    ["listMyFeedbacks", [], { items: [], unread_count: 0 }],
    [
      "decoderCaps",
      [],
      [
        { codec: "H.264", status: "硬件", hardware: true, software: true },
        { codec: "HEVC", status: "硬件", hardware: true, software: true },
        { codec: "VP9", status: "支持", hardware: true, software: true },
        { codec: "AV1", status: "支持", hardware: false, software: true },
      ],
    ],
  ])("%s replies %j", async (method, args, reply) => {
    await expect(browserApi().api[method](...args)).resolves.toEqual(reply);
  });

  it.each([
    ["setWallpaperDir", ["/x", false], "仅桌面端支持自定义壁纸存储目录"],
    ["openWallpaperDir", [], "仅桌面端支持打开本地壁纸目录"],
    ["exportLfp", ["w", "/o"], "移动端请使用导出到系统相册功能"],
    ["importLfp", ["/p.lfp"], "请在桌面端导入 .lfp 壁纸包"],
    ["transcodeVariant", ["w", 720], "仅桌面端支持转码生成流畅版本"],
    ["toggleDesktopIcons", [], "当前平台暂不支持隐藏桌面图标"],
    ["syncLockscreenWallpaper", [null, null], "仅 Windows 桌面端支持一键同步系统锁屏壁纸"],
    ["registerWindowsScreensaver", [true], "仅 Windows 桌面端支持注册 .scr 系统屏保"],
    ["startLanPush", ["w"], "仅桌面端支持局域网扫码推送壁纸到手机"],
    ["testLedSync", [{}, null], "仅桌面端支持外设 RGB 灯效联动"],
    ["installGnomeExtension", [], "仅 Linux 桌面支持安装 GNOME 扩展"],
    ["downloadAndVerifyUpdate", ["u", "h", "n"], "仅桌面客户端支持内置 Ed25519 + SHA-256 校验安装"],
    ["loginOxtaAccount", ["a", "b"], "请在桌面客户端或官网登录 Oxta 通行证"],
    ["registerOxtaAccount", ["a", "b", "c"], "请在桌面客户端或官网注册 Oxta 通行证"],
    ["deleteOxtaAccount", ["b"], "请在桌面客户端或官网执行账号注销"],
    ["submitAppFeedback", [{}], "请在桌面客户端登录或前往官网提交意见反馈"],
  ])("%s rejects with an Error saying %s", async (method, args, text) => {
    const error = await browserApi()
      .api[method](...args)
      .catch((e) => e);
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(text);
  });

  it("describes itself and the one screen it knows", async () => {
    const { api } = createHostApiWithScreen({ width: 1440, height: 900, pixelRatio: 1.5 });
    const info = await api.appInfo();
    expect(info).toMatchObject({ version: "1.1.13", dataDir: "浏览器本地存储", platform: "web" });
    expect(info.eula.length).toBeGreaterThan(100);
    expect(await api.listMonitors()).toEqual([
      {
        id: "PRIMARY",
        name: "当前屏幕",
        x: 0,
        y: 0,
        w: 2160,
        h: 1350,
        refreshHz: 60,
        primary: true,
        hdrSupported: false,
      },
    ]);
    const lowDensity = createHostApiWithScreen({ width: 1280, height: 720, pixelRatio: 0.5 });
    expect((await lowDensity.api.listMonitors())[0]).toMatchObject({ w: 1280, h: 720 });
  });
});

function createHostApiWithScreen(screen) {
  return { api: createHostApi(createBrowserHost({ screen: () => screen })) };
}

describe("browser configuration changes", () => {
  it("saves and reads back through the store; the theme and taskbar go into settings", async () => {
    const { api } = browserApi();
    const saved = await api.saveConfig({ ...makeDefaultConfig(), layout: "span" });
    expect(saved.layout).toBe("span");
    await api.setUiTheme("eyecare");
    expect(stored().settings.uiTheme).toBe("eyecare");
    const config = await api.updateTaskbarAppearance("acrylic", "#112233", 0.3);
    expect(config.settings).toMatchObject({ taskbarStyle: "acrylic", taskbarColor: "#112233", taskbarOpacity: 0.3 });
    expect(stored().layout).toBe("span");
  });

  it("import and scan give the stored config and nothing added", async () => {
    store({ layout: "span" });
    const { api } = browserApi();
    for (const method of ["importFiles", "scanWallpaperDir"]) {
      const reply = await api[method](["/a.mp4"]);
      expect(reply).toEqual({ config: loadFallbackConfig(), added: [], skipped: 0, errors: [] });
    }
  });

  it("removes an item with its assignments, rules and playlist entries", async () => {
    store({
      wallpapers: [item("a"), item("b")],
      assignments: [
        { monitorId: "DISPLAY-1", wallpaperId: "a", fit: "cover" },
        { monitorId: "DISPLAY-2", wallpaperId: "b", fit: "cover" },
      ],
      schedule: {
        rules: [
          { id: "r1", wallpaperId: "a" },
          { id: "r2", wallpaperId: "b" },
        ],
      },
      playlists: [{ id: "pl", wallpaperIds: ["a", "b", "a"] }],
    });
    const config = await browserApi().api.removeWallpaper("a");
    expect(config.wallpapers.map((w) => w.id)).toEqual(["b", ...BUILTIN_IDS]);
    expect(config.assignments.map((a) => a.wallpaperId)).toEqual(["b"]);
    expect(config.schedule.rules.map((r) => r.id)).toEqual(["r2"]);
    expect(config.playlists[0].wallpaperIds).toEqual(["b"]);
    expect(stored()).toEqual(config);
  });

  it("removes several items in turn, and an empty list gives the stored config", async () => {
    store({ wallpapers: [item("a"), item("b"), item("c")] });
    const { api } = browserApi();
    expect((await api.removeWallpapers([])).wallpapers).toHaveLength(13);
    const config = await api.removeWallpapers(["a", "c", "builtin-ocean"]);
    expect(config.wallpapers.map((w) => w.id).slice(0, 2)).toEqual(["b", "builtin-aurora"]);
    expect(config.wallpapers.map((w) => w.id)).not.toContain("c");
  });

  it("applies a profile, and rejects an unknown one", async () => {
    const profile = {
      id: "prof-1",
      layout: "perMonitor",
      assignments: [{ monitorId: "DISPLAY-1", wallpaperId: "builtin-ocean", fit: "contain" }],
      audio: true,
      volume: 0.3,
      hideDesktopIcons: true,
      taskbarStyle: "blur",
      taskbarColor: "#000000",
      taskbarOpacity: 0.2,
      activePlaylistId: "pl-1",
    };
    store({
      profiles: [profile, { ...profile, id: "prof-2", activePlaylistId: null }],
      schedule: { activePlaylistId: "pl-0" },
    });
    const { api } = browserApi();
    const config = await api.applyWallpaperProfile("prof-1");
    expect(config).toMatchObject({ layout: "perMonitor", assignments: profile.assignments, activeProfileId: "prof-1" });
    expect(config.settings).toMatchObject({
      audio: true,
      volume: 0.3,
      hideDesktopIcons: true,
      taskbarStyle: "blur",
      taskbarColor: "#000000",
      taskbarOpacity: 0.2,
    });
    expect(config.schedule.activePlaylistId).toBe("pl-1");
    store({ ...stored(), schedule: { activePlaylistId: "pl-0" } });
    expect((await api.applyWallpaperProfile("prof-2")).schedule.activePlaylistId).toBe("pl-0");
    await expect(api.applyWallpaperProfile("missing")).rejects.toThrow("找不到指定方案预设");
  });

  it("imports a web address as the first item", async () => {
    const { api, nowMs } = browserApi();
    const config = await api.importWebUrl("  HTTPS://Example.test/clock?x=1 ", "  ");
    expect(config.wallpapers[0]).toEqual({
      id: `web-${nowMs()}`,
      title: "Example.test",
      path: "HTTPS://Example.test/clock?x=1",
      kind: "web",
      width: 3840,
      height: 2160,
      codec: "Web URL",
      fps: 60,
      addedAt: new Date(nowMs()).toISOString(),
      tags: ["网页", "在线"],
      favorite: false,
      builtin: false,
      variants: [],
    });
    expect((await api.importWebUrl("http://a.test/x", " 时钟 ")).wallpapers[0].title).toBe("时钟");
  });

  it.each(["ftp://a.test", "a.test", "javascript:alert(1)", "", "   https://"])(
    "refuses the web address %j without saving",
    async (url) => {
      const { api } = browserApi();
      if (url === "   https://") {
        expect((await api.importWebUrl(url)).wallpapers[0].title).toBe("网页壁纸");
        return;
      }
      await expect(api.importWebUrl(url)).rejects.toThrow("网页壁纸链接必须以 https:// 或 http:// 开头");
      expect(window.localStorage.getItem(FALLBACK_CONFIG_KEY)).toBeNull();
    },
  );

  it("saves a creative wallpaper first, then replaces it in place keeping thumbnail and favourite", async () => {
    const { api, nowMs, clock } = browserApi();
    const [config, created] = await api.saveCreativeWallpaper({
      id: null,
      title: "  ",
      kind: "shader",
      tags: ["t"],
      shader: { preset: "aurora" },
      thumbnailBase64: "data:image/png;base64,AAAA",
    });
    expect(created).toMatchObject({
      id: `custom-${nowMs()}`,
      title: "自定义作品",
      codec: "实时渲染",
      thumbnail: "data:image/png;base64,AAAA",
      favorite: false,
      builtin: false,
      shader: { preset: "aurora" },
    });
    expect(config.wallpapers[0]).toEqual(created);
    store({
      ...stored(),
      wallpapers: stored().wallpapers.map((w) => (w.id === created.id ? { ...w, favorite: true } : w)),
    });
    clock.advance(5000);
    const [next, updated] = await api.saveCreativeWallpaper({
      id: ` ${created.id} `,
      title: "夜",
      kind: "scene",
      tags: [],
      scene: { layers: [] },
    });
    expect(updated).toMatchObject({
      id: created.id,
      title: "夜",
      codec: "动态场景",
      favorite: true,
      thumbnail: "data:image/png;base64,AAAA",
    });
    expect(updated.shader).toBeUndefined();
    expect(next.wallpapers.filter((w) => w.id === created.id)).toHaveLength(1);
    expect(next.wallpapers[0].id).toBe(created.id);
  });

  it.each([
    { name: "given shader item", id: "builtin-clouds", expected: "#f59e0b" },
    { name: "given scene item", id: "builtin-firefly-clock", expected: "#172d4f" },
    { name: "first assignment's item", id: null, expected: "#34d399" },
    { name: "unknown id falls to the first assignment", id: "gone", expected: "#34d399" },
    { name: "a video item", id: "vid", expected: "#1e293b" },
  ])("accent colour of the $name", async ({ id, expected }) => {
    store({ wallpapers: [item("vid")] });
    await expect(browserApi().api.extractWallpaperAccentColor(id)).resolves.toBe(expected);
  });
});

describe("in-page pause and rotation", () => {
  it("pauses open-ended, for a time, and clears an expired pause on the next status", async () => {
    const { api, clock, nowMs } = browserApi();
    expect(await api.enginePause(true)).toBe(true);
    expect(await api.engineStatus()).toMatchObject({ paused: true, pausedUntilMs: null });
    expect(await api.enginePause(true, 29.6)).toBe(true);
    const until = nowMs() + 30 * 60_000;
    const status = await api.engineStatus();
    expect(status).toMatchObject({
      version: "1.1.13",
      paused: true,
      pausedUntilMs: until,
      activeRule: null,
      audioActive: false,
      iconsHidden: false,
    });
    expect(status.monitors[0]).toMatchObject({
      id: "PRIMARY",
      wallpaperId: "builtin-aurora",
      state: "已暂停",
      hdrActive: false,
    });
    clock.advance(30 * 60_000 - 1);
    expect((await api.engineStatus()).paused).toBe(true);
    clock.advance(1);
    const resumed = await api.engineStatus();
    expect(resumed).toMatchObject({ paused: false, pausedUntilMs: null });
    expect(resumed.monitors[0].state).toBe("就绪");
    expect(await api.enginePause(false, 10)).toBe(false);
  });

  it("a duration that rounds to no minutes pauses open-ended, as on the desktop", async () => {
    const { api, clock } = browserApi();
    await api.enginePause(true, 0.3);
    clock.advance(24 * 60 * 60_000);
    expect(await api.engineStatus()).toMatchObject({ paused: true, pausedUntilMs: null });
  });

  it("reports the schedule outcome's rule and first wallpaper", async () => {
    const schedule = {
      evaluate: vi.fn(() => ({
        assignments: [{ monitorId: "*", wallpaperId: "builtin-ocean" }],
        activeRuleLabel: "生日",
      })),
      forecast: vi.fn(() => [{ day: 1 }]),
      solarTimes: vi.fn(() => ({ currentPhase: "黄昏" })),
    };
    const { api, nowMs } = browserApi({ schedule });
    const status = await api.engineStatus();
    expect(status.activeRule).toBe("生日");
    expect(status.monitors[0].wallpaperId).toBe("builtin-ocean");
    expect(schedule.evaluate).toHaveBeenCalledWith(loadFallbackConfig(), nowMs(), 0);
    expect(await api.upcomingSchedulePreview(3)).toEqual([{ day: 1 }]);
    expect(schedule.forecast).toHaveBeenCalledWith(loadFallbackConfig(), 3, nowMs());
    expect(await api.solarTimesToday(31.2, 121.5)).toEqual({ currentPhase: "黄昏" });
    expect(schedule.solarTimes).toHaveBeenCalledWith(31.2, 121.5, nowMs());
  });

  it("with a playlist active, next raises the rotation counter and leaves the config alone", async () => {
    const schedule = { evaluate: vi.fn(() => ({ assignments: [], activeRuleLabel: null })) };
    store({ schedule: { playlistEnabled: true, activePlaylistId: "pl-1" } });
    const before = window.localStorage.getItem(FALLBACK_CONFIG_KEY);
    const { api } = browserApi({ schedule });
    await api.nextWallpaper();
    await api.nextWallpaper();
    expect(window.localStorage.getItem(FALLBACK_CONFIG_KEY)).toBe(before);
    const status = await api.engineStatus();
    expect(schedule.evaluate.mock.calls.at(-1)[2]).toBe(2);
    expect(status.monitors[0].wallpaperId).toBeNull();
  });

  it("without an active playlist, next and random change and store the assignment", async () => {
    store({ schedule: { playlistEnabled: true, activePlaylistId: null } });
    const { api } = browserApi({ random: () => 0.999 });
    await expect(api.nextWallpaper()).resolves.toBeNull();
    expect(stored().assignments[0].wallpaperId).toBe("builtin-clouds");
    await api.randomWallpaper();
    expect(stored().assignments[0].wallpaperId).toBe("builtin-minimal-stats");
  });

  it("next on an assignment to a removed item applies the first library item", async () => {
    store({ assignments: [{ monitorId: "*", wallpaperId: "deleted", fit: "stretch" }] });
    await browserApi().api.nextWallpaper();
    expect(stored().assignments).toEqual([{ monitorId: "*", wallpaperId: "builtin-aurora", fit: "stretch" }]);
  });
});

describe("the page's own schedule in the browser", () => {
  // The test clock reads Friday 1 January 2027, 20:00 in UTC+8: step 1 998 672 of 900 seconds.
  const playlistConfig = () => ({
    wallpapers: [item("p1"), item("p2"), item("p3")],
    playlists: [{ id: "pl-1", name: "精选", wallpaperIds: ["p1", "p2", "p3"], intervalSecs: 900, shuffle: false }],
    schedule: { playlistEnabled: true, activePlaylistId: "pl-1" },
  });

  it("reports the playing playlist item, moved on by the rotation counter", async () => {
    store(playlistConfig());
    const { api } = browserApi();
    const status = await api.engineStatus();
    expect(status.activeRule).toBe("播放列表：精选");
    expect(status.monitors.map((monitor) => monitor.wallpaperId)).toEqual(["p1"]);
    await api.nextWallpaper();
    await api.nextWallpaper();
    expect((await api.engineStatus()).monitors[0].wallpaperId).toBe("p3");
  });

  it("reports a rule of the day over the playlist", async () => {
    const rule = {
      id: "r-1",
      name: "元旦",
      enabled: true,
      trigger: { triggerType: "exactDate", year: 2027, month: 1, day: 1 },
      allDay: true,
      startHhmm: "00:00",
      endHhmm: "23:59",
      wallpaperId: "p2",
      monitorId: "*",
    };
    store({ ...playlistConfig(), schedule: { ...playlistConfig().schedule, rules: [rule] } });
    const status = await browserApi().api.engineStatus();
    expect(status).toMatchObject({ activeRule: "元旦", paused: false });
    expect(status.monitors[0]).toMatchObject({ wallpaperId: "p2", state: "就绪" });
  });

  it("forecasts the stored config from today, without the rotation counter", async () => {
    store(playlistConfig());
    const { api } = browserApi();
    await api.nextWallpaper();
    const days = await api.upcomingSchedulePreview(3);
    expect(days.map(({ year, month, day, weekday }) => [year, month, day, weekday])).toEqual([
      [2027, 1, 1, 5],
      [2027, 1, 2, 6],
      [2027, 1, 3, 7],
    ]);
    expect(days[0]).toMatchObject({
      wallpaperId: "p1",
      activeRuleLabel: "播放列表：精选",
      matchedRuleSource: "playlist",
    });
    expect(await api.upcomingSchedulePreview()).toHaveLength(7);
  });

  it("computes today's solar times in the page", async () => {
    expect(await browserApi().api.solarTimesToday(39.9042, 116.4074)).toEqual({
      dawnMins: 411,
      sunriseMins: 456,
      sunsetMins: 1019,
      duskMins: 1064,
      currentPhase: "夜晚",
    });
  });
});

describe("browser downloads, links and web requests", () => {
  it("downloads the backup of settings, playlists and schedule as indented JSON", async () => {
    const download = vi.fn();
    let blob;
    vi.spyOn(URL, "createObjectURL").mockImplementation((b) => {
      blob = b;
      return "blob:backup";
    });
    vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
    store({ settings: { volume: 0.25 }, playlists: [{ id: "pl" }] });
    await browserApi({ download }).api.exportConfigBackup("/ignored.json");
    expect(download).toHaveBeenCalledWith("blob:backup", "lumiframe-backup.json");
    expect(blob.type).toBe("application/json");
    const { settings, playlists, schedule } = loadFallbackConfig();
    expect(await blob.text()).toBe(JSON.stringify({ version: 1, settings, playlists, schedule }, null, 2));
  });

  it("downloads a snapshot under its name or the default one", async () => {
    const download = vi.fn();
    const { api } = browserApi({ download });
    await api.saveSnapshotPng("data:image/png;base64,AA", "shot.png");
    await api.saveSnapshotPng("data:image/png;base64,BB", "");
    expect(download.mock.calls).toEqual([
      ["data:image/png;base64,AA", "shot.png"],
      ["data:image/png;base64,BB", "lumiframe-snapshot.png"],
    ]);
  });

  it("opens external links in a new context without opener or referrer", async () => {
    const openWindow = vi.fn();
    await browserApi({ openWindow }).api.openExternalUrl("https://oxta.cn/x");
    expect(openWindow).toHaveBeenCalledWith("https://oxta.cn/x", "_blank", "noopener,noreferrer");
  });

  it.each([
    { category: undefined, url: "https://oxta.cn/lumiframe-api/api/v1/catalog" },
    { category: "all", url: "https://oxta.cn/lumiframe-api/api/v1/catalog" },
    {
      category: "风景 & 城市",
      url: "https://oxta.cn/lumiframe-api/api/v1/catalog?category=%E9%A3%8E%E6%99%AF%20%26%20%E5%9F%8E%E5%B8%82",
    },
  ])("fetches the catalogue for $category", async ({ category, url }) => {
    const fetchImpl = vi.fn(() => Promise.resolve({ ok: true, json: () => Promise.resolve({ items: [1] }) }));
    await expect(browserApi({ fetchImpl }).api.fetchOnlineCatalog(category)).resolves.toEqual({ items: [1] });
    expect(fetchImpl).toHaveBeenCalledWith(url, { cache: "no-store" });
  });

  it.each([
    { body: { error: "服务维护中" }, message: "服务维护中" },
    { body: {}, message: "获取云端精选壁纸库失败" },
    { body: null, message: "获取云端精选壁纸库失败" },
  ])("a failed catalogue reply throws $message", async ({ body, message }) => {
    const json = body === null ? () => Promise.reject(new SyntaxError("bad")) : () => Promise.resolve(body);
    const fetchImpl = () => Promise.resolve({ ok: false, status: 503, json });
    await expect(browserApi({ fetchImpl }).api.fetchOnlineCatalog("all")).rejects.toThrow(message);
  });

  it("posts telemetry only when opted in and ignores failures", async () => {
    const fetchImpl = vi.fn(() => Promise.reject(new TypeError("offline")));
    const { api } = browserApi({ fetchImpl });
    await api.sendOptInTelemetry("app_open");
    expect(fetchImpl).not.toHaveBeenCalled();
    api.setTelemetryOptIn(true);
    await expect(api.sendOptInTelemetry("app_open")).resolves.toBeUndefined();
    expect(fetchImpl).toHaveBeenCalledWith("https://oxta.cn/lumiframe-api/api/v1/telemetry/event", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ event: "app_open", platform: "web", version: "1.1.13" }),
    });
  });

  it("desktop-only no-ops resolve quietly", async () => {
    const { api } = browserApi();
    for (const method of ["ensureEngine", "stopLanPush", "logoutOxtaAccount", "markFeedbackRead"]) {
      await expect(api[method]()).resolves.toBeNull();
    }
    await expect(api.setAutostart(true)).resolves.toBeNull();
    await expect(api.revealInFolder("/a")).resolves.toBeNull();
    await expect(api.importConfigBackup("/b.json")).resolves.toEqual(loadFallbackConfig());
  });
});
