import { describe, expect, it } from "vitest";
import { snapshotStem } from "./snapshot.js";

describe("snapshotStem", () => {
  it.each([
    ["a/b:c", "a_b_c"],
    ['x\\y*z?"<>|', "x_y_z_____"],
    ["晨光", "晨光"],
    ["", "lumiframe-snapshot"],
    [undefined, "lumiframe-snapshot"],
  ])("%j gives %j", (title, stem) => {
    expect(snapshotStem(title)).toBe(stem);
  });
});
