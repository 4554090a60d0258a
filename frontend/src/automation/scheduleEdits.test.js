import { describe, expect, it } from "vitest";
import {
  activatePlaylist,
  chooseCity,
  createPlaylist,
  deletePlaylist,
  setPlaylistInterval,
  setPlaylistShuffle,
  setScheduleFlag,
  setSlotWallpaper,
  setSolarEnabled,
  togglePlaylistItem,
} from "./scheduleEdits.js";

const items = (n) => Array.from({ length: n }, (_, i) => ({ id: `w${i + 1}`, title: `壁纸 ${i + 1}` }));
const playlist = (id, extra = {}) => ({
  id,
  name: id,
  wallpaperIds: ["w1"],
  intervalSecs: 900,
  shuffle: false,
  ...extra,
});
const solar = { enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京", dawnWallpaperId: "w1" };

function config({ library = items(2), playlists = [], schedule = {} } = {}) {
  return {
    wallpapers: library,
    playlists,
    schedule: { rulesEnabled: true, rules: [], solar, playlistEnabled: false, ...schedule },
  };
}

describe("createPlaylist", () => {
  it.each([
    {
      name: "the typed name, trimmed, with the first four items",
      typed: " 晨间 ",
      library: items(6),
      before: [],
      active: undefined,
      expected: { name: "晨间", ids: ["w1", "w2", "w3", "w4"], active: "pl-new" },
    },
    {
      name: "a numbered name for a blank field",
      typed: "  ",
      library: items(2),
      before: [playlist("p1")],
      active: "p1",
      expected: { name: "我的轮播 2", ids: ["w1", "w2"], active: "p1" },
    },
    {
      name: "an empty library gives an empty list",
      typed: "",
      library: [],
      before: [],
      active: undefined,
      expected: { name: "我的轮播 1", ids: [], active: "pl-new" },
    },
    {
      name: "an active id naming no playlist is replaced",
      typed: "新",
      library: items(1),
      before: [playlist("p1")],
      active: "gone",
      expected: { name: "新", ids: ["w1"], active: "pl-new" },
    },
  ])("$name", ({ typed, library, before, active, expected }) => {
    const result = createPlaylist(
      config({ library, playlists: before, schedule: { activePlaylistId: active } }),
      typed,
      "pl-new",
    );
    expect(result.name).toBe(expected.name);
    expect(result.config.playlists.at(-1)).toStrictEqual({
      id: "pl-new",
      name: expected.name,
      wallpaperIds: expected.ids,
      intervalSecs: 900,
      shuffle: false,
    });
    expect(result.config.playlists).toHaveLength(before.length + 1);
    expect(result.config.schedule.activePlaylistId).toBe(expected.active);
  });
});

describe("deletePlaylist", () => {
  it.each([
    ["the active one hands over to the first left", ["p1", "p2", "p3"], "p2", "p2", ["p1", "p3"], "p1"],
    ["another one leaves the active id", ["p1", "p2"], "p1", "p2", ["p1"], "p1"],
    ["the only active one leaves none", ["p1"], "p1", "p1", [], undefined],
  ])("%s", (_, ids, active, removed, left, expectedActive) => {
    const next = deletePlaylist(
      config({ playlists: ids.map((id) => playlist(id)), schedule: { activePlaylistId: active } }),
      removed,
    );
    expect(next.playlists.map((p) => p.id)).toEqual(left);
    expect(next.schedule.activePlaylistId).toBe(expectedActive);
    expect("activePlaylistId" in next.schedule).toBe(expectedActive !== undefined);
  });
});

describe("playlist edits", () => {
  const start = () => config({ playlists: [playlist("p1"), playlist("p2", { wallpaperIds: ["w1", "w2"] })] });
  it.each([
    ["the radio activates", (c) => activatePlaylist(c, "p2"), (c) => c.schedule.activePlaylistId, "p2"],
    ["the interval", (c) => setPlaylistInterval(c, "p1", 3600), (c) => c.playlists[0].intervalSecs, 3600],
    [
      "shuffle",
      (c) => setPlaylistShuffle(c, "p2", true),
      (c) => [c.playlists[0].shuffle, c.playlists[1].shuffle],
      [false, true],
    ],
    [
      "a chip adds at the end",
      (c) => togglePlaylistItem(c, "p1", "w2"),
      (c) => c.playlists[0].wallpaperIds,
      ["w1", "w2"],
    ],
    ["a chip removes", (c) => togglePlaylistItem(c, "p2", "w1"), (c) => c.playlists[1].wallpaperIds, ["w2"]],
  ])("%s", (_, edit, read, expected) => {
    const before = start();
    expect(read(edit(before))).toEqual(expected);
    expect(before).toEqual(start());
  });
});

describe("day-phase and switch edits", () => {
  it.each([
    ["the slots switch", (c) => setSolarEnabled(c, true), { ...solar, enabled: true }],
    [
      "a city sets its place",
      (c) => chooseCity(c, "东京"),
      { ...solar, city: "东京", latitude: 35.6762, longitude: 139.6503 },
    ],
    ["an unknown city changes nothing", (c) => chooseCity(c, "火星"), solar],
    [
      "a slot stores the item",
      (c) => setSlotWallpaper(c, "nightWallpaperId", "w2"),
      { ...solar, nightWallpaperId: "w2" },
    ],
    [
      "the empty choice removes the slot",
      (c) => setSlotWallpaper(c, "dawnWallpaperId", ""),
      { enabled: false, latitude: 39.9042, longitude: 116.4074, city: "北京" },
    ],
  ])("%s", (_, edit, expected) => {
    expect(edit(config()).schedule.solar).toStrictEqual(expected);
  });

  it.each(["playlistEnabled", "rotateOnStartup", "rotateOnUnlock", "rulesEnabled"])("flips %s", (key) => {
    expect(setScheduleFlag(config(), key, true).schedule[key]).toBe(true);
    expect(setScheduleFlag(config(), key, false).schedule[key]).toBe(false);
  });
});
