import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import LibraryHealthDialog from "./LibraryHealthDialog.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

async function render(props) {
  container = document.body.appendChild(document.createElement("div"));
  root = createRoot(container);
  await act(async () => root.render(createElement(LibraryHealthDialog, props)));
  return container;
}

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

const $ = (css) => container.querySelector(css);
const $$ = (css) => [...container.querySelectorAll(css)];
const click = (element) => act(async () => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

const WALLPAPERS = [
  { id: "a", title: "湖光" },
  { id: "a2", title: "湖光 副本" },
  { id: "b", title: "雪山" },
  { id: "b2", title: "雪山 副本" },
  { id: "b3", title: "雪山 再一份" },
  { id: "m1", title: "旧视频" },
];
const report = () => ({
  checked: 6,
  missing: [{ id: "m1", title: "旧视频", path: "/gone/old.mp4" }],
  duplicates: [
    { keepId: "a", ids: ["a", "a2"], size: 1536 },
    { keepId: "b", ids: ["b", "b2", "b3", "gone"], size: 2 * 1024 * 1024 },
  ],
  duplicateBytes: 1536 + 6 * 1024 * 1024,
});

function setup({ reply = report(), removeWallpapers, locale = "zh" } = {}) {
  const api = {
    checkLibraryHealth: vi.fn().mockResolvedValue(reply),
    removeWallpapers:
      removeWallpapers ?? vi.fn(async (ids) => ({ wallpapers: WALLPAPERS.filter((w) => !ids.includes(w.id)) })),
  };
  const props = { locale, wallpapers: WALLPAPERS, onClose: vi.fn(), onConfigChange: vi.fn(), onToast: vi.fn(), api };
  return { props, api };
}

describe("LibraryHealthDialog", () => {
  it("checks on opening and lists missing files and duplicate groups with their sizes", async () => {
    const { props, api } = setup();
    await render(props);
    expect(api.checkLibraryHealth).toHaveBeenCalledTimes(1);
    expect($("[role='dialog']").className).toBe("lib-dialog modal-health");
    expect($(".lib-dialog__title").textContent).toBe("壁纸库体检");
    expect($(".health-status").textContent).toBe("检查了 6 个本地壁纸，发现以下需要处理的条目：");
    expect($("[data-section='missing'] h3").textContent).toBe("文件已丢失（1）");
    expect($(".health-entry__path").title).toBe("/gone/old.mp4");
    expect($("[data-section='duplicates'] h3").textContent).toBe("重复的壁纸（2 组）");
    expect($("[data-section='duplicates'] .health-section__desc").textContent).toContain("约可释放 6.0 MB");
    expect(
      $$(".health-group").map((group) => [
        group.querySelector(".health-entry__title").textContent,
        group.querySelector(".health-group__others").textContent,
      ]),
    ).toEqual([
      ["湖光 · 1.5 KB", "湖光 副本"],
      ["雪山 · 2.0 MB", "雪山 副本、雪山 再一份、gone"],
    ]);
  });

  it("removes one group's other ids, hands on the config and drops the group", async () => {
    const { props, api } = setup();
    await render(props);
    await click($$("[data-action='remove-duplicate-group']")[1]);
    expect(api.removeWallpapers).toHaveBeenCalledExactlyOnceWith(["b2", "b3", "gone"]);
    expect(props.onConfigChange).toHaveBeenCalledWith({ wallpapers: expect.any(Array) });
    expect(props.onToast).toHaveBeenCalledWith("已从壁纸库移除 3 个条目");
    expect($$(".health-group").map((group) => group.dataset.keepId)).toEqual(["a"]);
  });

  it("empties the duplicates section with the remove-all button, then the missing one", async () => {
    const { props, api } = setup({ locale: "en" });
    await render(props);
    await click($("[data-action='remove-all-duplicates']"));
    expect(api.removeWallpapers).toHaveBeenLastCalledWith(["a2", "b2", "b3", "gone"]);
    expect($("[data-section='duplicates']")).toBeNull();
    expect($("[data-section='missing']")).not.toBeNull();
    await click($("[data-action='remove-missing']"));
    expect(api.removeWallpapers).toHaveBeenLastCalledWith(["m1"]);
    expect($(".health-status--clean").textContent).toBe(
      "Checked 6 local wallpapers; no missing or duplicate entries found.",
    );
  });

  it("shows only the duplicates section for a report without missing entries", async () => {
    const { props } = setup({ reply: { ...report(), missing: [] } });
    await render(props);
    expect($(".health-status").textContent).toContain("发现以下需要处理的条目");
    expect($$(".health-section").map((section) => section.dataset.section)).toEqual(["duplicates"]);
  });

  it("keeps the report and shows an error toast when removal fails", async () => {
    const removeWallpapers = vi.fn().mockRejectedValue("保存配置失败: disk full");
    const { props } = setup({ removeWallpapers });
    await render(props);
    await click($("[data-action='remove-missing']"));
    expect(props.onToast).toHaveBeenCalledExactlyOnceWith("保存配置失败: disk full", true);
    expect(props.onConfigChange).not.toHaveBeenCalled();
    expect($("[data-section='missing']")).not.toBeNull();
    expect($("[data-action='remove-missing']").disabled).toBe(false);
  });

  it("shows the spinner while checking, toasts a failed check, and checks again on request", async () => {
    let answer;
    const { props, api } = setup();
    api.checkLibraryHealth.mockReturnValueOnce(new Promise((_, fail) => (answer = fail)));
    await render(props);
    expect($(".health-status").textContent).toBe("正在检查壁纸文件…");
    expect($("[data-action='health-recheck']").disabled).toBe(true);
    await act(async () => answer("worker gone"));
    expect(props.onToast).toHaveBeenCalledWith("worker gone", true);
    expect($("[data-action='health-recheck']").disabled).toBe(false);
    await click($("[data-action='health-recheck']"));
    expect(api.checkLibraryHealth).toHaveBeenCalledTimes(2);
    expect($("[data-section='missing']")).not.toBeNull();
    await click($("[data-action='health-close']"));
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });
});
