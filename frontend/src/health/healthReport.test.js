import { describe, expect, it } from "vitest";
import { duplicateIdsToRemove, isCleanReport, pruneHealthReport, titleLookup } from "./healthReport.js";

const REPORT = {
  checked: 7,
  missing: [
    { id: "m1", title: "旧视频", path: "/gone/a.mp4" },
    { id: "m2", title: "旧图片", path: "/gone/b.png" },
  ],
  duplicates: [
    { keepId: "a", ids: ["a", "a2", "a3"], size: 2048 },
    { keepId: "b", ids: ["b", "b2"], size: 512 },
  ],
  duplicateBytes: 4608,
};

describe("pruneHealthReport", () => {
  it.each([
    {
      name: "nothing removed",
      ids: [],
      missing: ["m1", "m2"],
      groups: [
        ["a", "a2", "a3"],
        ["b", "b2"],
      ],
    },
    {
      name: "every missing id",
      ids: ["m1", "m2"],
      missing: [],
      groups: [
        ["a", "a2", "a3"],
        ["b", "b2"],
      ],
    },
    {
      name: "one extra copy",
      ids: ["a3"],
      missing: ["m1", "m2"],
      groups: [
        ["a", "a2"],
        ["b", "b2"],
      ],
    },
    { name: "a group's other ids drop the group", ids: ["b2"], missing: ["m1", "m2"], groups: [["a", "a2", "a3"]] },
    { name: "the kept id drops its group", ids: ["a"], missing: ["m1", "m2"], groups: [["b", "b2"]] },
    { name: "all duplicates", ids: ["a2", "a3", "b2"], missing: ["m1", "m2"], groups: [] },
    {
      name: "ids not in the report",
      ids: ["zz"],
      missing: ["m1", "m2"],
      groups: [
        ["a", "a2", "a3"],
        ["b", "b2"],
      ],
    },
  ])("$name", ({ ids, missing, groups }) => {
    const pruned = pruneHealthReport(REPORT, ids);
    expect(pruned.missing.map((entry) => entry.id)).toEqual(missing);
    expect(pruned.duplicates.map((group) => group.ids)).toEqual(groups);
    expect([pruned.checked, pruned.duplicateBytes]).toEqual([7, 4608]);
  });

  it("keeps the report it was given unchanged", () => {
    const copy = structuredClone(REPORT);
    pruneHealthReport(REPORT, ["a2", "m1"]);
    expect(REPORT).toEqual(copy);
  });
});

describe("report helpers", () => {
  it("lists every group's ids but its kept one, in order", () => {
    expect(duplicateIdsToRemove(REPORT)).toEqual(["a2", "a3", "b2"]);
    expect(duplicateIdsToRemove({ ...REPORT, duplicates: [] })).toEqual([]);
  });

  it("calls a report clean without missing entries and groups", () => {
    expect(isCleanReport(REPORT)).toBe(false);
    expect(isCleanReport({ ...REPORT, missing: [] })).toBe(false);
    expect(isCleanReport({ ...REPORT, missing: [], duplicates: [] })).toBe(true);
  });

  it("looks titles up by id, showing an unknown or untitled id as itself", () => {
    const title = titleLookup([
      { id: "a", title: "湖光" },
      { id: "b", title: "" },
    ]);
    expect([title("a"), title("b"), title("zz")]).toEqual(["湖光", "b", "zz"]);
  });
});
