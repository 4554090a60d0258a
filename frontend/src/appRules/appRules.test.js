import { describe, expect, it } from "vitest";
import {
  addAppRule,
  appRulesShown,
  deleteAppRule,
  maxAppRules,
  normalizeProcessName,
  renameAppRule,
  updateAppRule,
} from "./appRules.js";

const NOW = 1_700_000_000_000;
const rule = (process, condition = "foreground", action = "pause", id = `r-${process}`) => ({
  id,
  process,
  condition,
  action,
  enabled: true,
});

describe("normalizeProcessName", () => {
  it.each([
    ["game.exe", "game"],
    ["  C:\\Games\\Foo.EXE  ", "foo"],
    ['"C:\\Program Files\\Tool\\tool.exe"', "tool"],
    ['""obs64.exe""', "obs64"],
    ["/usr/bin/Blender", "blender"],
    ["folder/ spaced name .exe", "spaced name "],
    ["archive.exe.bak", "archive.exe.bak"],
    ["   ", ""],
    ["C:\\Games\\", ""],
  ])("%j → %j", (text, key) => {
    expect(normalizeProcessName(text)).toBe(key);
  });
});

describe("addAppRule", () => {
  it("appends a rule that keeps the name as typed, with an id from the time and the key", () => {
    expect(addAppRule([], "  C:\\Games\\Foo.EXE ", "foreground", "pause", NOW)).toEqual([
      {
        id: `app-rule-${NOW.toString(36)}-foo`,
        process: "C:\\Games\\Foo.EXE",
        condition: "foreground",
        action: "pause",
        enabled: true,
      },
    ]);
  });

  it.each([
    { name: "an empty name", rules: [], text: " \\ ", same: true },
    { name: "the same key, condition and action", rules: [rule("C:\\Games\\Foo.EXE")], text: "foo.exe", same: true },
    { name: "the same key with another action", rules: [rule("foo.exe")], text: "FOO", action: "mute", same: false },
    {
      name: "the same key with another condition",
      rules: [rule("foo.exe")],
      text: "foo",
      condition: "running",
      same: false,
    },
    {
      name: "a full list",
      rules: Array.from({ length: maxAppRules }, (_, i) => rule(`p${i}`)),
      text: "new.exe",
      same: true,
    },
    {
      name: "a list one short of full",
      rules: Array.from({ length: 63 }, (_, i) => rule(`p${i}`)),
      text: "new.exe",
      same: false,
    },
  ])("$name", ({ rules, text, condition = "foreground", action = "pause", same }) => {
    const next = addAppRule(rules, text, condition, action, NOW);
    if (same) expect(next).toBe(rules);
    else expect(next).toEqual([...rules, expect.objectContaining({ process: text.trim(), condition, action })]);
  });
});

describe("editing rules", () => {
  const rules = [rule("game.exe"), rule("obs.exe", "running", "mute")];

  it.each([
    { name: "blanks keep the old name", text: "   ", process: "game.exe", same: true },
    { name: "a path without a file keeps the old name", text: "C:\\Games\\", process: "game.exe", same: true },
    { name: "only surrounding blanks keep it", text: "  game.exe  ", process: "game.exe", same: true },
    { name: "a new name is stored trimmed", text: "  Game.EXE ", process: "Game.EXE", same: false },
    { name: "a name that collides is still taken", text: "obs.exe", process: "obs.exe", same: false },
  ])("rename: $name", ({ text, process, same }) => {
    const next = renameAppRule(rules, "r-game.exe", text);
    if (same) expect(next).toBe(rules);
    expect(next[0].process).toBe(process);
    expect(next[1]).toBe(rules[1]);
  });

  it("replaces one field, or removes the rule", () => {
    expect(updateAppRule(rules, "r-obs.exe", { enabled: false })[1]).toEqual({ ...rules[1], enabled: false });
    expect(deleteAppRule(rules, "r-game.exe")).toEqual([rules[1]]);
  });
});

describe("appRulesShown", () => {
  it.each([
    ["windows", true],
    ["linux", false],
    ["macos", false],
    [undefined, false],
  ])("%s → %s", (platform, shown) => {
    expect(appRulesShown(platform)).toBe(shown);
  });
});
