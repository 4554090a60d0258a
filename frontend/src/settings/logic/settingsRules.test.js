import { describe, expect, it } from "vitest";
import {
  backupExportOptions,
  backupImportOptions,
  codecState,
  folderDialogOptions,
  ledPort,
  ledRecord,
  parseBackup,
  shownSettings,
  withBackupMerged,
} from "./settingsRules.js";

describe("shownSettings", () => {
  const switches = ["copyOnImport", "pausePerMonitor", "pauseOnRemoteSession"];
  const cases = [
    ["missing", {}, true],
    ["stored true", { copyOnImport: true, pausePerMonitor: true, pauseOnRemoteSession: true }, true],
    ["stored false", { copyOnImport: false, pausePerMonitor: false, pauseOnRemoteSession: false }, false],
    ["null counts as missing", { copyOnImport: null, pausePerMonitor: null, pauseOnRemoteSession: null }, true],
  ];
  for (const [name, settings, on] of cases) {
    it(`switches on unless stored false: ${name}`, () => {
      const shown = shownSettings(settings);
      expect(switches.map((key) => shown[key])).toEqual([on, on, on]);
    });
  }
  it("missing menus show their defaults, stored ones stay", () => {
    expect(shownSettings({})).toMatchObject({
      transitionStyle: "fade",
      transitionDurationMs: 600,
      lowBatteryPausePercent: 20,
      highCpuThreshold: 85,
    });
    expect(
      shownSettings({ transitionStyle: "none", transitionDurationMs: 900, lowBatteryPausePercent: 0 }),
    ).toMatchObject({ transitionStyle: "none", transitionDurationMs: 900, lowBatteryPausePercent: 0 });
  });
});

describe("ledPort", () => {
  const cases = [
    ["", 6742],
    ["0", 6742],
    ["  ", 6742],
    [null, 6742],
    ["abc", 6742],
    ["1", 1],
    ["21324", 21324],
    ["65535", 65535],
    ["70000", 65535],
    ["-5", 1],
    ["8080.7", 8080],
  ];
  for (const [text, port] of cases) {
    it(`"${text}" stores ${port}`, () => expect(ledPort(text)).toBe(port));
  }
});

it("ledRecord lays the stored record over the defaults", () => {
  expect(ledRecord({ ledSync: { enabled: true, port: 1234 } })).toEqual({
    enabled: true,
    provider: "openRgb",
    host: "127.0.0.1",
    port: 1234,
    webhookUrl: "",
    brightness: 0.85,
    smoothing: 0.45,
  });
  expect(ledRecord(undefined).port).toBe(6742);
});

it("codecState prefers hardware, then software", () => {
  const cases = [
    [{ hardware: true, software: true }, "hardware"],
    [{ hardware: false, software: true }, "software"],
    [{ hardware: false, software: false }, "missing"],
    [undefined, "missing"],
  ];
  expect(cases.map(([caps]) => codecState(caps))).toEqual(cases.map(([, state]) => state));
});

describe("browser backup import", () => {
  const config = {
    wallpapers: [{ id: "w" }],
    settings: { fpsLimit: 60, audio: true },
    playlists: [{ id: "pl-now" }],
    schedule: { rulesEnabled: true, rules: [{ id: "r" }], solar: { enabled: false, city: "北京", latitude: 39.9 } },
  };
  const cases = [
    {
      name: "settings overlaid, playlists replaced, schedule and solar overlaid",
      backup: {
        settings: { fpsLimit: 30 },
        playlists: [{ id: "pl-old" }],
        schedule: { rulesEnabled: false, solar: { enabled: true, city: "东京" } },
      },
      expected: {
        wallpapers: [{ id: "w" }],
        settings: { fpsLimit: 30, audio: true },
        playlists: [{ id: "pl-old" }],
        schedule: { rulesEnabled: false, rules: [{ id: "r" }], solar: { enabled: true, city: "东京", latitude: 39.9 } },
      },
    },
    {
      name: "a backup without playlists keeps the current playlists",
      backup: { settings: { audio: false } },
      expected: { ...config, settings: { fpsLimit: 60, audio: false } },
    },
    { name: "an empty object changes nothing", backup: {}, expected: config },
  ];
  for (const { name, backup, expected } of cases) {
    it(name, () => expect(withBackupMerged(config, backup)).toEqual(expected));
  }

  const refused = ["not json", "[1,2]", "null", "42", '"text"', ""];
  for (const text of refused) {
    it(`refuses ${JSON.stringify(text)} with 备份文件格式无效`, () =>
      expect(() => parseBackup(text)).toThrow("备份文件格式无效"));
  }
  it("reads an object", () => expect(parseBackup('{"settings":{}}')).toEqual({ settings: {} }));
});

describe("dialog options", () => {
  const storage = { currentDir: "/home/u/lib", backupsDir: "/home/u/lib/backups" };
  it("the folder dialog starts at the current folder", () => {
    expect(folderDialogOptions(storage, false)).toEqual({
      title: "选择自定义壁纸存储目录",
      directory: true,
      defaultPath: "/home/u/lib",
    });
    expect(folderDialogOptions(null, true)).toEqual({
      title: "Select Wallpaper Storage Folder",
      directory: true,
      defaultPath: undefined,
    });
  });
  const filters = [{ name: "Lumiframe 配置备份", extensions: ["json"] }];
  const cases = [
    [storage, "/home/u/lib/backups/lumiframe-backup.json", "/home/u/lib/backups"],
    [{ currentDir: "C:\\lib\\" }, "C:\\lib\\lumiframe-backup.json", "C:\\lib\\"],
    [null, "lumiframe-backup.json", undefined],
  ];
  for (const [info, exportPath, importFolder] of cases) {
    it(`backups go to ${exportPath}`, () => {
      expect(backupExportOptions(info)).toEqual({ defaultPath: exportPath, filters });
      expect(backupImportOptions(info)).toEqual({ multiple: false, defaultPath: importFolder, filters });
    });
  }
});
