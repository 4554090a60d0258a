import { describe, expect, it } from "vitest";
import { dockSummary } from "./dockSummary.js";

const texts = {
  status: { running: "运行中", paused: "已暂停", standby: "待启动", pauseAction: "暂停壁纸", resumeAction: "继续播放" },
};
const now = new Date(2026, 11, 21, 22, 0).getTime();
const base = {
  version: "1.1.13",
  paused: false,
  activeRule: null,
  audioActive: false,
  iconsHidden: false,
  monitors: [],
};

describe("dockSummary", () => {
  it("offers the start button while the engine cannot be asked", () => {
    expect(dockSummary(null, texts, false, now)).toEqual({
      tone: "stopped",
      label: "待启动",
      pills: [],
      main: { kind: "start", label: "启动", icon: "play" },
    });
  });

  it("shows a running engine with its rule and policy note", () => {
    const summary = dockSummary(
      { ...base, activeRule: "工作日", policyNote: "电池供电：限制 30 帧" },
      texts,
      false,
      now,
    );
    expect(summary.tone).toBe("running");
    expect(summary.label).toBe("运行中");
    expect(summary.main).toEqual({ kind: "pause", label: "暂停壁纸", icon: "pause" });
    expect(summary.pills).toEqual([
      { kind: "rule", text: "工作日" },
      { kind: "policy", text: "电池供电：限制 30 帧" },
    ]);
  });

  it.each([
    { name: "open-ended pause", extra: {}, pills: [] },
    {
      name: "timed pause ending tomorrow",
      extra: { pausedUntilMs: new Date(2026, 11, 22, 0, 30).getTime() },
      pills: [{ kind: "resume", text: "将于明天 00:30 自动恢复" }],
    },
    { name: "deadline already passed", extra: { pausedUntilMs: now - 1 }, pills: [] },
  ])("paused: $name", ({ extra, pills }) => {
    const summary = dockSummary({ ...base, paused: true, ...extra }, texts, false, now);
    expect(summary.tone).toBe("paused");
    expect(summary.label).toBe("已暂停");
    expect(summary.main).toEqual({ kind: "resume", label: "继续播放", icon: "play" });
    expect(summary.pills).toEqual(pills);
  });

  it("ignores a deadline while not paused", () => {
    expect(dockSummary({ ...base, pausedUntilMs: now + 60_000 }, texts, true, now).pills).toEqual([]);
  });
});
