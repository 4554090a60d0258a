import { describe, expect, it } from "vitest";
import { saveConfigAndRefresh } from "./saveConfig.js";

function fakeShell(saveConfig) {
  const log = [];
  return {
    log,
    shell: {
      api: { saveConfig },
      setConfig: (config) => log.push(["config", config]),
      refreshStatus: async (force) => log.push(["refresh", force]),
      showToast: (message, isError = false) => log.push(["toast", message, isError]),
    },
  };
}

describe("saveConfigAndRefresh", () => {
  const edited = { version: 2, settings: { fpsLimit: 30 } };
  const stored = { version: 2, settings: { fpsLimit: 30, appRules: [] } };

  it("shows the edit, then the stored reply, refreshes and announces", async () => {
    const { shell, log } = fakeShell(async () => stored);
    await saveConfigAndRefresh(shell, edited, "已保存");
    expect(log).toEqual([
      ["config", edited],
      ["config", stored],
      ["refresh", false],
      ["toast", "已保存", false],
    ]);
  });

  it("stays quiet without a message", async () => {
    const { shell, log } = fakeShell(async () => stored);
    await saveConfigAndRefresh(shell, edited);
    expect(log.map(([kind]) => kind)).toEqual(["config", "config", "refresh"]);
  });

  it("keeps the edit and shows the refusal unchanged", async () => {
    const { shell, log } = fakeShell(async () => {
      throw "保存配置失败: 磁盘已满";
    });
    await saveConfigAndRefresh(shell, edited, "已保存");
    expect(log).toEqual([
      ["config", edited],
      ["toast", "保存配置失败: 磁盘已满", true],
    ]);
  });
});
