import { describe, expect, it } from "vitest";
import { parseTags, tagsText } from "./tags.js";

describe("parseTags", () => {
  it.each([
    ["原创, 动态", ["原创", "动态"]],
    ["极光，雪山,湖  夜景", ["极光", "雪山", "湖", "夜景"]],
    [" ,，, 4K\t风景\n", ["4K", "风景"]],
    ["", []],
    ["   ", []],
    [undefined, []],
  ])("%j", (text, tags) => {
    expect(parseTags(text)).toEqual(tags);
  });
});

describe("tagsText", () => {
  it.each([
    ["a new work", undefined, "原创, 动态"],
    ["an item with tags", { tags: ["海", "夜"] }, "海, 夜"],
    ["an item without tags", { tags: [] }, ""],
  ])("%s", (_, item, text) => {
    expect(tagsText(item)).toBe(text);
  });
});
