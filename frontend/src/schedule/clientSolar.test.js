import { describe, expect, it } from "vitest";
import { clientSolarTimes } from "./clientSolar.js";

const BEIJING = [39.9042, 116.4074];

// Minutes after midnight on 21 June 2026.
function midsummer(minute) {
  return new Date(2026, 5, 21, Math.floor(minute / 60), minute % 60);
}

describe("clientSolarTimes", () => {
  it("gives Beijing's times at midsummer, dawn and dusk 45 minutes off sunrise and sunset", () => {
    expect(clientSolarTimes(...BEIJING, midsummer(720))).toEqual({
      dawnMins: 241,
      sunriseMins: 286,
      sunsetMins: 1186,
      duskMins: 1231,
      currentPhase: "白天",
    });
  });

  it("takes the time as epoch milliseconds too", () => {
    expect(clientSolarTimes(...BEIJING, midsummer(720).getTime())).toEqual(
      clientSolarTimes(...BEIJING, midsummer(720)),
    );
  });

  it.each([
    [0, "夜晚"],
    [240, "夜晚"],
    [241, "黎明"],
    [330, "黎明"],
    [331, "白天"],
    [1155, "白天"],
    [1156, "黄昏"],
    [1230, "黄昏"],
    [1231, "夜晚"],
    [1439, "夜晚"],
  ])("at minute %d of midsummer in Beijing the phase is %s", (minute, phase) => {
    expect(clientSolarTimes(...BEIJING, midsummer(minute)).currentPhase).toBe(phase);
  });

  it("gives the short winter day", () => {
    expect(clientSolarTimes(...BEIJING, new Date(2026, 11, 21, 12, 0))).toMatchObject({
      dawnMins: 407,
      sunriseMins: 452,
      sunsetMins: 1012,
      duskMins: 1057,
    });
  });

  it.each([
    { name: "midnight sun at latitude 80", latitude: 80, time: midsummer(340), phase: "黎明" },
    { name: "polar night at latitude 80", latitude: 80, time: new Date(2026, 11, 21, 12, 0), phase: "白天" },
    { name: "the pole itself", latitude: 90, time: midsummer(720), phase: "白天" },
    { name: "a latitude past the pole", latitude: -95, time: midsummer(1100), phase: "黄昏" },
    { name: "a latitude that is not a number", latitude: Number.NaN, time: midsummer(1130), phase: "夜晚" },
  ])("keeps sunrise at 360 and sunset at 1080 for $name", ({ latitude, time, phase }) => {
    expect(clientSolarTimes(latitude, BEIJING[1], time)).toEqual({
      dawnMins: 315,
      sunriseMins: 360,
      sunsetMins: 1080,
      duskMins: 1125,
      currentPhase: phase,
    });
  });

  it("clamps a sunset past midnight to the last minute instead of wrapping it", () => {
    const times = clientSolarTimes(BEIJING[0], -100, midsummer(720));
    expect(times.sunsetMins).toBe(1439);
    expect(times.duskMins).toBe(1439);
    expect(times.sunriseMins).toBeGreaterThan(1000);
  });
});
