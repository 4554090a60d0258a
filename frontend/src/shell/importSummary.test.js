import { describe, expect, it } from "vitest";
import { importSummary } from "./importSummary.js";

const items = (n) => Array.from({ length: n }, (_, i) => ({ id: `id-${i}` }));

describe("importSummary", () => {
  it.each([
    {
      name: "added only",
      result: { added: items(3), skipped: 0, errors: [] },
      message: "已导入 3 个壁纸",
      isError: false,
    },
    {
      name: "all three parts",
      result: { added: items(1), skipped: 2, errors: ["坏文件"] },
      message: "已导入 1 个壁纸，跳过重复 2 个，失败 1 个",
      isError: false,
    },
    {
      name: "duplicates only",
      result: { added: [], skipped: 4, errors: [] },
      message: "跳过重复 4 个",
      isError: false,
    },
    {
      name: "failures and nothing added",
      result: { added: [], skipped: 1, errors: ["a", "b"] },
      message: "跳过重复 1 个，失败 2 个",
      isError: true,
    },
    { name: "nothing at all", result: { added: [], skipped: 0, errors: [] }, message: "未导入新文件", isError: false },
  ])("$name", ({ result, message, isError }) => {
    expect(importSummary(result)).toEqual({ message, isError });
  });
});
