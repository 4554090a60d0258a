// The update card, the update toast and the About page as the user meets them.
import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { texts as textsOf } from "../locale/localeStore.js";
import AboutView from "./AboutView.jsx";
import UpdateCard from "./UpdateCard.jsx";
import UpdateToast from "./UpdateToast.jsx";
import { AUTO_CHECK_KEY, CHANNEL_KEY, SKIP_VERSION_KEY } from "./updatePrefs.js";
import { lastUpdateResult } from "./updateResult.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(type, props) {
  container ??= document.body.appendChild(document.createElement("div"));
  root ??= createRoot(container);
  act(() => root.render(createElement(type, props)));
}

beforeEach(() => {
  window.localStorage.clear();
  act(() => lastUpdateResult.publish(null));
});

afterEach(() => {
  act(() => root?.unmount());
  container?.remove();
  root = undefined;
  container = undefined;
  vi.useRealTimers();
});

const $ = (css) => container.querySelector(css);
const click = (css) => act(async () => $(css).click());
const text = (css) => $(css)?.textContent;

const NEWER = Object.freeze({
  currentVersion: "1.1.13",
  latestVersion: "1.2.0",
  hasUpdate: true,
  notes: "修复\n新增",
  publishedAt: "2026-03-01T08:00:00Z",
  releaseUrl: "https://oxta.cn/releases/1.2.0",
  assetUrl: "https://oxta.cn/downloads/lumiframe/lumiframe_1.2.0_amd64.deb",
  assetName: "lumiframe_1.2.0_amd64.deb",
  assetSize: 93_323_264,
  assetSha256: "0123456789abcdef0123456789abcdef",
  signatureVerified: true,
  signedManifest: "signed.token",
});
const CURRENT = Object.freeze({ ...NEWER, latestVersion: "1.1.13", hasUpdate: false });

function hostApi(overrides = {}) {
  return {
    checkForUpdate: vi.fn(async () => NEWER),
    downloadAndVerifyUpdate: vi.fn(async () => ({
      sha256: "0123456789abcdef0123",
      fileName: "lumiframe_1.2.0_amd64.deb",
    })),
    openExternalUrl: vi.fn(async () => null),
    ...overrides,
  };
}

describe("UpdateCard", () => {
  const card = (api, props = {}) =>
    render(UpdateCard, { currentVersion: "1.1.13", english: false, api, desktop: true, ...props });

  it("checks the chosen channel, spins while checking and shows a newer release with its facts", async () => {
    let answer;
    const api = hostApi({ checkForUpdate: vi.fn(() => new Promise((resolve) => (answer = resolve))) });
    card(api);
    expect(text(".about-card__sub")).toBe("当前版本 v1.1.13 · 正式稳定通道");
    await click("[data-action='update-check']");
    expect(api.checkForUpdate).toHaveBeenCalledWith("stable");
    expect(text("[data-action='update-check']")).toBe("正在检查…");
    expect($("[data-action='update-check']").disabled).toBe(true);
    expect($("[data-action='update-check'] svg").classList.contains("lf-spin")).toBe(true);
    await act(async () => answer(NEWER));
    expect($("[data-action='update-check']").disabled).toBe(false);
    expect(text(".lf-update-new__title")).toBe("发现新版本 v1.2.0");
    expect(text(".lf-update-meta")).toBe("发布于 2026-03-01 · Ed25519 官方签名已验真 · SHA-256: 0123456789abcd…");
    expect(text("[data-action='update-install']")).toBe("安全校验并安装（89.0 MB）");
    expect(lastUpdateResult.get()).toBe(NEWER);
  });

  it("installs with the asset address, name and signed manifest, then shows the verified line", async () => {
    const api = hostApi();
    card(api, { english: true });
    await click("[data-action='update-check']");
    await click("[data-action='update-install']");
    expect(api.downloadAndVerifyUpdate).toHaveBeenCalledWith(
      NEWER.assetUrl,
      NEWER.assetSha256,
      NEWER.assetName,
      true,
      "signed.token",
    );
    expect(text(".lf-update-msg.is-ok")).toBe(
      "SHA-256 verified (0123456789ab…) — installer launched from lumiframe_1.2.0_amd64.deb",
    );
  });

  it("passes null for a release without a signed manifest and shows a refused download", async () => {
    const refused = "更新清单签名校验失败，已拒绝安装";
    const api = hostApi({
      checkForUpdate: vi.fn(async () => ({ ...NEWER, signedManifest: null, signatureVerified: false })),
      downloadAndVerifyUpdate: vi.fn().mockRejectedValue(refused),
    });
    card(api);
    await click("[data-action='update-check']");
    expect(text(".lf-update-meta")).toBe("发布于 2026-03-01 · SHA-256: 0123456789abcd…");
    await click("[data-action='update-install']");
    expect(api.downloadAndVerifyUpdate.mock.calls[0][4]).toBeNull();
    expect(text(".lf-update-msg.is-error")).toBe(refused);
    expect($(".lf-update-msg.is-ok")).toBeNull();
    expect($("[data-action='update-install']").disabled).toBe(false);
  });

  it.each([
    ["zh", false, "已经是最新版本 v1.1.13"],
    ["en", true, "You are up to date (v1.1.13)."],
  ])("says up to date (%s)", async (_, english, message) => {
    card(hostApi({ checkForUpdate: vi.fn(async () => CURRENT) }), { english });
    await click("[data-action='update-check']");
    expect(text(".lf-update-msg")).toBe(message);
    expect($(".lf-update-new")).toBeNull();
  });

  it("shows a failed check as its text", async () => {
    card(hostApi({ checkForUpdate: vi.fn().mockRejectedValue("检查更新失败（HTTP 503）") }));
    await click("[data-action='update-check']");
    expect(text(".lf-update-msg.is-error")).toBe("检查更新失败（HTTP 503）");
  });

  it("offers the installer download outside the desktop, without a size suffix when the size is unknown", async () => {
    const api = hostApi({ checkForUpdate: vi.fn(async () => ({ ...NEWER, assetSize: 0, notes: "" })) });
    card(api, { english: true, desktop: false });
    await click("[data-action='update-check']");
    expect($("[data-action='update-install']")).toBeNull();
    expect(text("[data-action='update-download']")).toBe("Download Installer");
    expect($("[data-action='update-notes']")).toBeNull();
    await click("[data-action='update-download']");
    expect(api.openExternalUrl).toHaveBeenCalledWith(NEWER.assetUrl);
    await click("[data-action='update-release-page']");
    expect(api.openExternalUrl).toHaveBeenLastCalledWith(NEWER.releaseUrl);
  });

  it("toggles the release notes", async () => {
    card(hostApi(), { english: true });
    await click("[data-action='update-check']");
    expect($(".lf-update-notes")).toBeNull();
    await click("[data-action='update-notes']");
    expect(text(".lf-update-notes")).toBe("修复\n新增");
    expect(text("[data-action='update-notes']")).toBe("Hide Notes");
    await click("[data-action='update-notes']");
    expect($(".lf-update-notes")).toBeNull();
  });

  it("stores the channel without checking, checks that channel on demand, and stores the auto-check switch", async () => {
    const api = hostApi();
    card(api);
    const select = $("select[aria-label='更新通道']");
    await act(async () => {
      select.value = "beta";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(window.localStorage.getItem(CHANNEL_KEY)).toBe("beta");
    expect(api.checkForUpdate).not.toHaveBeenCalled();
    expect(text(".about-card__sub")).toBe("当前版本 v1.1.13 · Beta 灰度通道");
    await click("[data-action='update-check']");
    expect(api.checkForUpdate).toHaveBeenCalledWith("beta");
    await click(".lf-update-auto input");
    expect(window.localStorage.getItem(AUTO_CHECK_KEY)).toBe("0");
  });

  it("starts from the shared result and follows results published elsewhere", () => {
    act(() => lastUpdateResult.publish(CURRENT));
    card(hostApi());
    expect(text(".lf-update-msg")).toBe("已经是最新版本 v1.1.13");
    act(() => lastUpdateResult.publish(NEWER));
    expect(text(".lf-update-new__title")).toBe("发现新版本 v1.2.0");
  });

  it("describes the signed manifest that is really checked", () => {
    card(hostApi(), { english: true });
    expect(text(".about-card__note")).toContain("signed with the official Ed25519 key");
    expect(text(".about-card__note")).not.toContain("SHA256SUMS");
  });
});

describe("UpdateToast", () => {
  beforeEach(() => vi.useFakeTimers());

  const toast = (api, props = {}) =>
    render(UpdateToast, { english: false, api, onOpenAbout: vi.fn(), search: "", ...props });
  const wait = (ms) => act(() => vi.advanceTimersByTimeAsync(ms));

  it("checks the stored channel 1.5 s after start and offers the newer version", async () => {
    window.localStorage.setItem(CHANNEL_KEY, "beta");
    const api = hostApi();
    const onOpenAbout = vi.fn();
    toast(api, { onOpenAbout });
    await wait(1499);
    expect(api.checkForUpdate).not.toHaveBeenCalled();
    await wait(1);
    expect(api.checkForUpdate).toHaveBeenCalledWith("beta");
    expect($(".lf-update-toast").getAttribute("role")).toBe("status");
    expect(text(".lf-update-toast__title")).toBe("Lumiframe v1.2.0 已发布");
    expect(text(".lf-update-toast__sub")).toBe("当前版本 v1.1.13");
    expect(lastUpdateResult.get()).toBe(NEWER);
    await click("[data-action='update-toast-open']");
    expect(onOpenAbout).toHaveBeenCalledTimes(1);
    expect($(".lf-update-toast")).toBeNull();
  });

  it("skips a version for good, while a newer release brings the toast back", async () => {
    toast(hostApi(), { english: true });
    await wait(1500);
    expect(text("[data-action='update-toast-skip']")).toBe("Skip");
    await click("[data-action='update-toast-skip']");
    expect(window.localStorage.getItem(SKIP_VERSION_KEY)).toBe("1.2.0");
    expect($(".lf-update-toast")).toBeNull();

    act(() => root.unmount());
    root = createRoot(container);
    toast(hostApi());
    await wait(1500);
    expect($(".lf-update-toast")).toBeNull();

    act(() => root.unmount());
    root = createRoot(container);
    toast(hostApi({ checkForUpdate: vi.fn(async () => ({ ...NEWER, latestVersion: "1.3.0" })) }));
    await wait(1500);
    expect(text(".lf-update-toast__title")).toBe("Lumiframe v1.3.0 已发布");
  });

  it("closes on its close button", async () => {
    toast(hostApi(), { english: true });
    await wait(1500);
    expect($("[data-action='update-toast-close']").getAttribute("aria-label")).toBe("Close");
    await click("[data-action='update-toast-close']");
    expect($(".lf-update-toast")).toBeNull();
  });

  it.each([
    ["auto-check off", { [AUTO_CHECK_KEY]: "0" }, ""],
    ["a wallpaper page", {}, "?mode=wallpaper&monitor=DISPLAY-1"],
  ])("sends nothing on %s", async (_, stored, search) => {
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    const api = hostApi();
    toast(api, { search });
    await wait(60_000);
    expect(api.checkForUpdate).not.toHaveBeenCalled();
  });

  it("retries once after 12 s and shows nothing after two failures", async () => {
    const api = hostApi({ checkForUpdate: vi.fn().mockRejectedValue("offline") });
    toast(api);
    await wait(1500 + 11_999);
    expect(api.checkForUpdate).toHaveBeenCalledTimes(1);
    await wait(1);
    expect(api.checkForUpdate).toHaveBeenCalledTimes(2);
    await wait(60_000);
    expect(api.checkForUpdate).toHaveBeenCalledTimes(2);
    expect($(".lf-update-toast")).toBeNull();
  });

  it("publishes a current result without a toast, and an unmounted toast cancels its check", async () => {
    toast(hostApi({ checkForUpdate: vi.fn(async () => CURRENT) }));
    await wait(1500);
    expect($(".lf-update-toast")).toBeNull();
    expect(lastUpdateResult.get()).toBe(CURRENT);

    act(() => root.unmount());
    root = createRoot(container);
    const api = hostApi();
    toast(api);
    act(() => root.unmount());
    root = undefined;
    await vi.advanceTimersByTimeAsync(20_000);
    expect(api.checkForUpdate).not.toHaveBeenCalled();
  });
});

describe("AboutView", () => {
  it.each([
    ["zh", false, textsOf("zh"), "软件版本：v1.1.13", "鸿蒙 NEXT", "4K / 8K 硬件解码与实时光影", "隐私政策"],
    ["en", true, textsOf("en"), "Version：v1.1.13", "HarmonyOS", "4K / 8K Video & Realtime Shaders", "Privacy Policy"],
  ])(
    "shows the card, the platform table and the version block (%s)",
    async (_, english, texts, version, harmony, feature, privacy) => {
      const onOpenPrivacy = vi.fn();
      const appInfo = { version: "1.1.13", eula: "许可协议正文", platform: "linux" };
      render(AboutView, { texts, english, appInfo, onOpenPrivacy, api: hostApi(), desktop: true });
      const blocks = [...container.querySelectorAll(".about-view > section")].map((block) =>
        block.getAttribute("aria-label"),
      );
      expect(blocks).toEqual([
        english ? "Software Updates" : "软件更新与完整性校验",
        texts.about.platformMatrixTitle,
        texts.about.aboutTitle,
      ]);
      expect([...container.querySelectorAll(".about-matrix__table thead th")].map((th) => th.textContent)).toEqual([
        english ? "Capability" : "能力项",
        "Windows",
        "macOS",
        "Linux",
        harmony,
        "Android",
      ]);
      expect(container.querySelectorAll(".about-matrix__table tbody tr")).toHaveLength(5);
      expect(text(".about-matrix__table tbody th")).toBe(feature);
      expect(text(".about-block__version")).toBe(version);
      expect(text(".eula-box")).toBe("许可协议正文");
      expect(text("[data-action='about-privacy']")).toBe(privacy);
      await click("[data-action='about-privacy']");
      expect(onOpenPrivacy).toHaveBeenCalledTimes(1);
    },
  );
});
