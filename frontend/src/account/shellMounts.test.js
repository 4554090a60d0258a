// The shell's mounts of the account button, the account dialog, the About view and the update toast.
import { act, createElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { lastUpdateResult } from "../about/updateResult.js";
import { setLocale } from "../locale/localeStore.js";
import MainApp from "../shell/MainApp.jsx";
import { mountedTreePerTest } from "../testSupport/mountedTree.js";

const PROFILE = { loggedIn: true, sub: "u-7", name: "lin", email: "", role: "" };
const NEWER = {
  currentVersion: "1.1.13",
  latestVersion: "1.2.0",
  hasUpdate: true,
  notes: "",
  publishedAt: "",
  releaseUrl: "https://oxta.cn/r",
  assetUrl: "",
  assetName: "",
  assetSize: 0,
  assetSha256: "",
  signatureVerified: false,
  signedManifest: null,
};

function fakeApi(overrides = {}) {
  return {
    appInfo: vi.fn(async () => ({ version: "1.1.13", eula: "协议", dataDir: "/data", platform: "linux" })),
    getConfig: vi.fn(async () => ({ version: 2, wallpapers: [], assignments: [], settings: {} })),
    listMonitors: vi.fn(async () => [{ id: "DISPLAY-1", primary: true }, { id: "DISPLAY-2" }]),
    decoderCaps: vi.fn(async () => [
      { codec: "H.264", hardware: true, software: true },
      { codec: "AV1", hardware: false, software: false },
    ]),
    checkFfmpeg: vi.fn(async () => false),
    getWallpaperStorageInfo: vi.fn(async () => null),
    listCrashLogs: vi.fn(async () => []),
    sendOptInTelemetry: vi.fn(async () => undefined),
    getOxtaAccount: vi.fn(async () => PROFILE),
    listMyFeedbacks: vi.fn(async () => ({ items: [], unread_count: 2 })),
    markFeedbackRead: vi.fn(async () => null),
    submitAppFeedback: vi.fn(async () => ({ message: "ok" })),
    logoutOxtaAccount: vi.fn(async () => null),
    engineStatus: vi.fn(async () => ({ paused: false, monitors: [] })),
    checkForUpdate: vi.fn(async () => NEWER),
    openExternalUrl: vi.fn(async () => null),
    ...overrides,
  };
}

const tree = mountedTreePerTest();
const { q, click } = tree;
const mount = (api) => tree.mount(createElement(MainApp, { api }));

beforeEach(() => {
  lastUpdateResult.publish(null);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("account mounts", () => {
  it("labels the header button with the name and the unread count, and clears the badge once read", async () => {
    const api = fakeApi();
    await mount(api);
    expect(q("[data-action='account'] span").textContent).toBe("lin · 反馈");
    expect(q(".account-badge").textContent).toBe("2");
    await click("[data-action='account']");
    expect(q(".account-dialog [aria-selected='true']").dataset.tab).toBe("feedback");
    await click(".account-dialog [data-tab='mine']");
    expect(api.markFeedbackRead).toHaveBeenCalledTimes(1);
    expect(q(".account-badge")).toBeNull();
  });

  it("sends the shell's diagnostics summary and shows sign-out in the header", async () => {
    const api = fakeApi();
    await mount(api);
    await click("[data-action='account']");
    const content = q("[aria-label='反馈详细内容']");
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set.call(content, "建议增加");
      content.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click("[data-action='feedback-submit']");
    expect(api.submitAppFeedback.mock.calls[0][0].diagnosticsSummary).toEqual({
      version: "1.1.13",
      platform: "linux",
      monitors: 2,
      codecs: ["H.264"],
    });
    expect(q(".shell-toast").textContent).toBe("ok");
    await click(".account-dialog [data-tab='account']");
    await click("[data-action='account-sign-out']");
    expect(q("[data-action='account'] span").textContent).toBe("登录 / 反馈");
    expect(q(".account-badge")).toBeNull();
  });

  it("shows Sign In / Feedback in English while signed out", async () => {
    setLocale("en");
    await mount(fakeApi({ getOxtaAccount: vi.fn(async () => ({ loggedIn: false })) }));
    expect(q("[data-action='account'] span").textContent).toBe("Sign In / Feedback");
    await click("[data-action='account']");
    expect(q(".account-dialog [aria-selected='true']").dataset.tab).toBe("account");
  });
});

describe("about mounts", () => {
  it("the toast's main action opens the About view, whose card shows the toast's result", async () => {
    vi.useFakeTimers();
    const api = fakeApi();
    await mount(api);
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(api.checkForUpdate).toHaveBeenCalledWith("stable");
    expect(q(".lf-update-toast__title").textContent).toBe("Lumiframe v1.2.0 已发布");
    await click("[data-action='update-toast-open']");
    expect(q(".shell-header__title").textContent).toBe("关于澜屏幻景 Lumiframe");
    expect(q(".lf-update-toast")).toBeNull();
    expect(q(".lf-update-new__title").textContent).toBe("发现新版本 v1.2.0");
    expect(q(".about-block__version").textContent).toBe("软件版本：v1.1.13");
    await click("[data-action='about-privacy']");
    expect(q(".legal-dialog [data-tab='privacy']").getAttribute("aria-selected")).toBe("true");
  });
});
