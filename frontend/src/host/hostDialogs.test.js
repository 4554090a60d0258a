import { afterEach, describe, expect, it, vi } from "vitest";
import { openFileDialog, saveFileDialog } from "./hostDialogs.js";

function installDialogs(answer) {
  const dialog = { open: vi.fn(async () => answer), save: vi.fn(async () => answer) };
  window.__LF_HOST__ = { dialog };
  return dialog;
}

afterEach(() => {
  delete window.__LF_HOST__;
});

describe("host dialogs", () => {
  it.each([
    { answer: "/a.mp4", opened: "/a.mp4" },
    { answer: ["/a.mp4", "/b.png"], opened: ["/a.mp4", "/b.png"] },
    { answer: [], opened: null },
    { answer: null, opened: null },
  ])("open answers $answer with $opened", async ({ answer, opened }) => {
    installDialogs(answer);
    expect(await openFileDialog({ multiple: true })).toEqual(opened);
  });

  it("passes the options without unset members", async () => {
    const dialog = installDialogs("/out.lfp");
    const filters = [{ name: "Lumiframe 壁纸包", extensions: ["lfp"] }];
    expect(await saveFileDialog({ title: undefined, defaultPath: "/x/海.lfp", filters })).toBe("/out.lfp");
    expect(dialog.save).toHaveBeenCalledWith({ defaultPath: "/x/海.lfp", filters });
  });

  it("refuses without a desktop host", async () => {
    await expect(openFileDialog({})).rejects.toThrow("当前不在桌面客户端中运行，无法打开文件对话框");
  });
});
