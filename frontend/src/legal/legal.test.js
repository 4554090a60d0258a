import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import LegalDialog from "./LegalDialog.jsx";
import { legalWebUrl, privacyPolicy } from "./legalTexts.js";
import { acknowledgePrivacy, PRIVACY_ACK_KEY, privacyAcknowledged } from "./privacyAck.js";
import PrivacyNotice from "./PrivacyNotice.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(type, props) {
  container ??= document.body.appendChild(document.createElement("div"));
  root ??= createRoot(container);
  act(() => root.render(createElement(type, props)));
}

afterEach(() => {
  act(() => root?.unmount());
  container?.remove();
  root = undefined;
  container = undefined;
});

const $ = (css) => container.querySelector(css);
const click = (element) => act(async () => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

function memoryStorage(entries = {}) {
  const map = new Map(Object.entries(entries));
  return { getItem: (key) => map.get(key) ?? null, setItem: (key, value) => map.set(key, String(value)), map };
}
const broken = {
  getItem() {
    throw new Error("denied");
  },
  setItem() {
    throw new Error("denied");
  },
};

describe("privacy acknowledgement", () => {
  it.each([
    ["nothing stored", memoryStorage(), false],
    ["acknowledged", memoryStorage({ [PRIVACY_ACK_KEY]: "1" }), true],
    ["another value", memoryStorage({ [PRIVACY_ACK_KEY]: "0" }), false],
    ["an unreadable storage", broken, true],
  ])("%s", (_, storage, acknowledged) => {
    expect(privacyAcknowledged(storage)).toBe(acknowledged);
  });

  it("writes 1 under the key and ignores a failed write", () => {
    const storage = memoryStorage();
    acknowledgePrivacy(storage);
    expect(storage.map.get("lumiframe.privacy_ack.v2")).toBe("1");
    expect(() => acknowledgePrivacy(broken)).not.toThrow();
  });
});

describe("PrivacyNotice", () => {
  it("shows until acknowledged, then never again for that storage", async () => {
    const storage = memoryStorage();
    const onOpenPolicy = vi.fn();
    render(PrivacyNotice, { english: true, onOpenPolicy, storage });
    const region = $("[role='region']");
    expect(region.getAttribute("aria-label")).toBe("Privacy notice");
    expect(region.textContent).toContain("never uploads them");
    await click($("[data-action='privacy-policy']"));
    expect(onOpenPolicy).toHaveBeenCalledTimes(1);
    await click($("[data-action='privacy-ack']"));
    expect($("[role='region']")).toBeNull();
    expect(storage.map.get(PRIVACY_ACK_KEY)).toBe("1");
    act(() => root.unmount());
    root = createRoot(container);
    render(PrivacyNotice, { english: false, onOpenPolicy, storage });
    expect($("[role='region']")).toBeNull();
  });

  it("hides on Got it even when the write fails, and is not shown on an unreadable storage", async () => {
    const storage = { getItem: () => null, setItem: broken.setItem };
    render(PrivacyNotice, { english: false, onOpenPolicy: vi.fn(), storage });
    expect($("[role='region']").getAttribute("aria-label")).toBe("隐私与联网提示");
    await click($("[data-action='privacy-ack']"));
    expect($("[role='region']")).toBeNull();
    act(() => root.unmount());
    root = createRoot(container);
    render(PrivacyNotice, { english: false, onOpenPolicy: vi.fn(), storage: broken });
    expect($("[role='region']")).toBeNull();
  });
});

describe("LegalDialog", () => {
  const api = () => ({ openExternalUrl: vi.fn().mockResolvedValue(null) });

  it("shows the privacy policy first, the EULA text on its tab, and opens the web page of the tab shown", async () => {
    const host = api();
    render(LegalDialog, { open: true, onClose: vi.fn(), eulaText: "# 协议\n\n第一条", english: false, api: host });
    expect($(".legal-dialog__text").textContent).toBe(privacyPolicy(false));
    expect($("[data-tab='privacy']").getAttribute("aria-selected")).toBe("true");
    await click($("[data-action='legal-web']"));
    expect(host.openExternalUrl).toHaveBeenLastCalledWith("https://oxta.cn/lumiframe-privacy.html");
    await click($("[data-tab='eula']"));
    expect($(".legal-dialog__text").textContent).toBe("# 协议\n\n第一条");
    await click($("[data-action='legal-web']"));
    expect(host.openExternalUrl).toHaveBeenLastCalledWith("https://oxta.cn/lumiframe-terms.html");
  });

  it("falls back to a short EULA title and starts on the privacy tab at every opening", async () => {
    const props = { open: true, onClose: vi.fn(), eulaText: "", english: true, api: api() };
    render(LegalDialog, props);
    await click($("[data-tab='eula']"));
    expect($(".legal-dialog__text").textContent).toBe("Lumiframe EULA");
    render(LegalDialog, { ...props, open: false });
    expect($("[role='dialog']")).toBeNull();
    render(LegalDialog, props);
    expect($("[data-tab='privacy']").getAttribute("aria-selected")).toBe("true");
    expect($(".legal-dialog__text").textContent).toBe(privacyPolicy(true));
  });

  it("closes on Escape, on the backdrop and on its close button", async () => {
    const onClose = vi.fn();
    render(LegalDialog, { open: true, onClose, english: true, api: api() });
    expect($("[data-action='legal-close']").getAttribute("aria-label")).toBe("Close");
    act(() => $("[role='dialog']").dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    await click($(".lib-dialog-scrim"));
    await click($("[data-action='legal-close']"));
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it("toasts a failure to open the web page", async () => {
    const onError = vi.fn();
    const host = { openExternalUrl: vi.fn().mockRejectedValue("无法打开链接: no handler") };
    render(LegalDialog, { open: true, onClose: vi.fn(), english: false, api: host, onError });
    await click($("[data-action='legal-web']"));
    expect(onError).toHaveBeenCalledWith("无法打开链接: no handler", true);
  });
});

describe("privacy policy texts", () => {
  it.each([false, true])("tell in both languages where data lives and what goes online (English: %s)", (english) => {
    const text = privacyPolicy(english);
    for (const fact of ["$XDG_DATA_HOME/Lumiframe", "Secret Service", "libsecret", "crashes", "oxta.cn", "PIPL"]) {
      expect(text).toContain(fact);
    }
    expect(text).toContain(english ? "writes no log files" : "不写运行日志文件");
  });

  it("names the web pages of both tabs", () => {
    expect([legalWebUrl("privacy"), legalWebUrl("eula")]).toEqual([
      "https://oxta.cn/lumiframe-privacy.html",
      "https://oxta.cn/lumiframe-terms.html",
    ]);
  });
});
