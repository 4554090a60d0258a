import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

function setLanguage(language) {
  Object.defineProperty(window.navigator, "language", { value: language, configurable: true });
}

// A fresh copy of the store, as a page load gives.
async function loadStore() {
  vi.resetModules();
  return import("../locale/localeStore.js");
}

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  delete window.navigator.language;
});

describe("useLocale", () => {
  it("useLocale re-renders every mounted component and unsubscribes on unmount", async () => {
    setLanguage("zh-CN");
    const store = await loadStore();
    const { useLocale } = await import("./useLocale.js");
    const renders = [];
    let setter;
    function Probe({ name }) {
      const [locale, setLocale] = useLocale();
      setter = setLocale;
      renders.push(`${name}:${locale}`);
      return createElement("b", null, store.texts(locale).nav.library);
    }
    const container = document.createElement("div");
    document.body.append(container);
    const root = createRoot(container);
    act(() =>
      root.render([createElement(Probe, { key: "a", name: "a" }), createElement(Probe, { key: "b", name: "b" })]),
    );
    expect(container.textContent).toBe("壁纸库壁纸库");
    act(() => setter("en"));
    expect(container.textContent).toBe("LibraryLibrary");
    act(() => root.unmount());
    const count = renders.length;
    store.setLocale("zh");
    expect(renders).toHaveLength(count);
    container.remove();
  });
});
