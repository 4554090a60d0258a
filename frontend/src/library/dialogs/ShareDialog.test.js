import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import ShareDialog from "./ShareDialog.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let container;

function render(props) {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(createElement(ShareDialog, props)));
  return container;
}

const click = (element) => act(() => element.dispatchEvent(new MouseEvent("click", { bubbles: true })));

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

const session = {
  shareUrl: "http://192.168.1.23:38417/share/5f0c9a2b1d",
  fileUrl: "http://192.168.1.23:38417/file/5f0c9a2b1d",
  lanIp: "192.168.1.23",
  port: 38417,
  token: "5f0c9a2b1d",
  fileName: "lake.mp4",
  fileSize: 5 * 1024 * 1024,
  title: "湖光",
};

const QR = "data:image/svg+xml;utf8,%3Csvg%3E%3C%2Fsvg%3E";

function setup(extra = {}) {
  const props = { session, qrDataUrl: QR, onCopy: vi.fn(), onClose: vi.fn(), ...extra };
  return { page: render(props), props };
}

describe("ShareDialog", () => {
  it("shows the QR image given, the title, the address and the file line", () => {
    const { page } = setup();
    const dialog = page.querySelector('[role="dialog"]');
    expect(dialog.className).toBe("lib-dialog lib-dialog--share");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")).textContent).toBe(
      "局域网扫码推送壁纸到手机",
    );
    const image = dialog.querySelector(".lib-share__qr img");
    expect(image.getAttribute("src")).toBe(QR);
    expect([image.getAttribute("width"), image.getAttribute("height")]).toEqual(["204", "204"]);
    expect(image.alt).not.toBe("");
    expect(dialog.querySelector(".lib-share__title").textContent).toBe("湖光");
    expect(dialog.querySelector(".lib-share__url").textContent).toBe(session.shareUrl);
    expect(dialog.querySelector(".lib-share__file").textContent).toBe("lake.mp4 · 5.0 MB（15 分钟后自动关闭）");
  });

  it("speaks English when asked", () => {
    const { page } = setup({ english: true, session: { ...session, fileSize: 2048 } });
    expect(page.querySelector(".lib-share__file").textContent).toBe(
      "lake.mp4 · 2.0 KB (closes automatically in 15 minutes)",
    );
    expect([...page.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["Copy Link", "Stop & Close"]);
  });

  it("copies and stops from its buttons", () => {
    const { page, props } = setup();
    click(page.querySelector('[data-action="copy"]'));
    expect(props.onCopy).toHaveBeenCalledOnce();
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector('[data-action="stop"]'));
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("stops on a click outside but not on a click at the address or the picture", () => {
    const { page, props } = setup();
    click(page.querySelector(".lib-share__url"));
    click(page.querySelector(".lib-share__qr img"));
    expect(props.onClose).not.toHaveBeenCalled();
    click(page.querySelector(".lib-dialog-scrim"));
    expect(props.onClose).toHaveBeenCalledOnce();
  });
});
