import { describe, expect, it } from "vitest";
import { catalogEntries, catalogEntryTexts, catalogInstallInput } from "./catalog.js";

describe("catalogue entries", () => {
  const shader = { preset: "aurora", colorA: "#111111", colorB: "#222222", colorC: "#333333" };
  const entry = {
    id: "cat-aurora",
    title: "极光",
    titleEn: "Aurora",
    description: "北方的光",
    descriptionEn: "",
    kind: "shader",
    tags: ["光"],
    shader,
  };

  it.each([
    { english: false, input: { id: "cat-aurora", title: "极光", kind: "shader", tags: ["光"], shader, scene: null } },
    { english: true, input: { id: "cat-aurora", title: "Aurora", kind: "shader", tags: ["光"], shader, scene: null } },
  ])("installs with the title of english=$english", ({ english, input }) => {
    expect(catalogInstallInput(entry, english)).toEqual(input);
  });

  it("falls back to the Chinese text where the English one is empty", () => {
    expect(catalogEntryTexts(entry, true)).toEqual({ title: "Aurora", description: "北方的光" });
  });

  it.each([
    [{ items: [entry] }, [entry]],
    [{ items: "none" }, []],
    [null, []],
  ])("reads the entries of %j", (reply, entries) => {
    expect(catalogEntries(reply)).toEqual(entries);
  });
});
