import { describe, expect, it } from "vitest";
import { assignmentTarget, currentAssignment, withFit, withLayout } from "./layouts.js";

const A = { id: "DISPLAY-1" };
const B = { id: "DISPLAY-2" };
const shared = { monitorId: "*", wallpaperId: "sea", fit: "contain" };

describe("withLayout", () => {
  const cases = [
    {
      name: "per monitor with two monitors and one shared assignment gives two covering ones",
      config: { layout: "clone", assignments: [shared] },
      layout: "perMonitor",
      monitors: [A, B],
      assignments: [
        { monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" },
        { monitorId: "DISPLAY-2", wallpaperId: "sea", fit: "cover" },
      ],
    },
    {
      name: "per monitor keeps a monitor's own assignment, in the monitors' order",
      config: { layout: "span", assignments: [shared, { monitorId: "DISPLAY-2", wallpaperId: "peak", fit: "center" }] },
      layout: "perMonitor",
      monitors: [A, B],
      assignments: [
        { monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" },
        { monitorId: "DISPLAY-2", wallpaperId: "peak", fit: "center" },
      ],
    },
    {
      name: "per monitor without assignments takes the first item",
      config: { layout: "clone", assignments: [], wallpapers: [{ id: "first" }, { id: "second" }] },
      layout: "perMonitor",
      monitors: [A],
      assignments: [{ monitorId: "DISPLAY-1", wallpaperId: "first", fit: "cover" }],
    },
    {
      name: "per monitor with neither assignments nor items changes nothing",
      config: { layout: "clone", assignments: [], wallpapers: [] },
      layout: "perMonitor",
      monitors: [A],
      assignments: [],
    },
    {
      name: "per monitor with no monitors known keeps a single shared assignment",
      config: { layout: "clone", assignments: [shared] },
      layout: "perMonitor",
      monitors: [],
      assignments: [shared],
    },
    {
      name: "back to clone keeps only the first one, for every monitor",
      config: {
        layout: "perMonitor",
        assignments: [
          { monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" },
          { monitorId: "DISPLAY-2", wallpaperId: "peak", fit: "stretch" },
        ],
      },
      layout: "clone",
      monitors: [A, B],
      assignments: [{ monitorId: "*", wallpaperId: "sea", fit: "cover" }],
    },
    {
      name: "span with no assignments stays empty",
      config: { layout: "clone", assignments: [] },
      layout: "span",
      monitors: [A, B],
      assignments: [],
    },
  ];
  for (const { name, config, layout, monitors, assignments } of cases) {
    it(name, () => {
      const next = withLayout(config, layout, monitors);
      expect(next.layout).toBe(layout);
      expect(next.assignments).toEqual(assignments);
    });
  }
});

describe("currentAssignment and assignmentTarget", () => {
  const own = { monitorId: "DISPLAY-2", wallpaperId: "peak", fit: "center" };
  const first = { monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" };
  const cases = [
    [
      "per monitor: the selected monitor's",
      { layout: "perMonitor", assignments: [first, own] },
      "DISPLAY-2",
      own,
      "DISPLAY-2",
    ],
    [
      "per monitor: the first when the selected has none",
      { layout: "perMonitor", assignments: [first] },
      "DISPLAY-3",
      first,
      "DISPLAY-3",
    ],
    [
      "per monitor with none selected: the first, aimed at every monitor",
      { layout: "perMonitor", assignments: [first, own] },
      "",
      first,
      "*",
    ],
    ["clone: the shared one", { layout: "clone", assignments: [first, shared] }, "DISPLAY-2", shared, "*"],
    ["span: the first without a shared one", { layout: "span", assignments: [own] }, "DISPLAY-1", own, "*"],
    ["no assignments", { layout: "clone", assignments: [] }, "", undefined, "*"],
  ];
  for (const [name, config, selected, assignment, target] of cases) {
    it(name, () => {
      expect(currentAssignment(config, selected)).toEqual(assignment);
      expect(assignmentTarget(config, selected)).toBe(target);
    });
  }
});

describe("withFit", () => {
  const perMonitor = {
    layout: "perMonitor",
    assignments: [
      { monitorId: "DISPLAY-1", wallpaperId: "sea", fit: "cover" },
      { monitorId: "DISPLAY-2", wallpaperId: "peak", fit: "cover" },
    ],
  };
  const cases = [
    ["per monitor: only the selected monitor's", perMonitor, "DISPLAY-2", ["cover", "center"]],
    ["per monitor, none selected: nothing", perMonitor, "", ["cover", "cover"]],
    ["clone: every assignment", { ...perMonitor, layout: "clone" }, "DISPLAY-2", ["center", "center"]],
  ];
  for (const [name, config, selected, fits] of cases) {
    it(name, () => expect(withFit(config, "center", selected).assignments.map((a) => a.fit)).toEqual(fits));
  }
});
