// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { builtinWallpaperList, builtinWallpapers } from "./builtinWallpapers.js";

// The native test pins the same file to the native catalogue.
const fixture = JSON.parse(readFileSync(new URL("./builtins.fixture.json", import.meta.url), "utf8"));

describe("built-in wallpapers", () => {
  it("serialise exactly like the native catalogue, key order included", () => {
    expect(JSON.stringify(builtinWallpaperList())).toBe(JSON.stringify(fixture));
    expect(JSON.stringify(builtinWallpapers)).toBe(JSON.stringify(fixture));
  });

  it("are frozen, while the list function hands out fresh copies", () => {
    expect(Object.isFrozen(builtinWallpapers[0].shader)).toBe(true);
    const copy = builtinWallpaperList();
    copy[0].shader.speed = 2;
    expect(builtinWallpaperList()[0].shader.speed).toBe(0.9);
  });
});
