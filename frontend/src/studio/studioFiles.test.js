import { describe, expect, it } from "vitest";
import {
  backgroundImageDialog,
  joinDialogPath,
  packageDialog,
  snapshotDialog,
  studioSnapshotStem,
} from "./studioFiles.js";

describe("joinDialogPath", () => {
  it.each([
    ["", "a.png", "a.png"],
    ["/home/u/Lumiframe", "a.png", "/home/u/Lumiframe/a.png"],
    ["/home/u/Lumiframe///", "a.png", "/home/u/Lumiframe/a.png"],
    ["C:\\Wallpapers\\", "a.png", "C:\\Wallpapers\\a.png"],
    ["D:\\x/y", "a.png", "D:\\x/y\\a.png"],
  ])("%j + %j", (folder, name, path) => {
    expect(joinDialogPath(folder, name)).toBe(path);
  });
});

describe("studioSnapshotStem", () => {
  it.each([
    ["  极光 夜  ", "极光 夜"],
    ['a\\b/c:d*e?f"g<h>i|j', "a_b_c_d_e_f_g_h_i_j"],
    ["   ", "lumiframe-studio"],
    ["", "lumiframe-studio"],
  ])("%j", (title, stem) => {
    expect(studioSnapshotStem(title)).toBe(stem);
  });
});

describe("dialog options", () => {
  const folders = { wallpaperDir: "/lib", exportsDir: "/lib/exports", snapshotsDir: "/lib/snapshots" };
  const bare = { wallpaperDir: "/lib", exportsDir: "", snapshotsDir: "" };
  it.each([
    ["snapshot in its folder", snapshotDialog(folders, "星河"), "/lib/snapshots/星河.png", "png"],
    ["snapshot in the library folder", snapshotDialog(bare, "星河"), "/lib/星河.png", "png"],
    ["package in its folder", packageDialog(folders, "星河"), "/lib/exports/星河.lfp", "lfp"],
    ["package without a title", packageDialog(bare, ""), "/lib/lumiframe.lfp", "lfp"],
  ])("%s", (_, options, defaultPath, extension) => {
    expect(options.defaultPath).toBe(defaultPath);
    expect(options.filters[0].extensions).toEqual([extension]);
  });

  it("offers one picture from the library folder", () => {
    expect(backgroundImageDialog(folders)).toEqual({
      multiple: false,
      defaultPath: "/lib",
      filters: [{ name: "图片文件", extensions: ["png", "jpg", "jpeg", "webp", "bmp"] }],
    });
  });
});
