import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { createHostApi } from "../host/hostApi.js";
import { createAppStore } from "../store/appStore.js";
import { AppStoreContext, useAppState } from "./useAppStore.js";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let root;
let renders;

function Probe() {
  const selected = useAppState((state) => state.selectedMonitor);
  renders += 1;
  return createElement("b", null, selected || "none");
}

afterEach(() => act(() => root.unmount()));

describe("useAppState", () => {
  it("re-renders a view when its selected value changes, and only then", () => {
    const store = createAppStore(createHostApi());
    const container = document.createElement("div");
    root = createRoot(container);
    renders = 0;
    act(() => root.render(createElement(AppStoreContext.Provider, { value: store }, createElement(Probe))));
    expect(container.textContent).toBe("none");

    act(() => store.setConfig((config) => ({ ...config, version: 3 })));
    expect(renders).toBe(1);

    act(() => store.setSelectedMonitor("DISPLAY-2"));
    expect(container.textContent).toBe("DISPLAY-2");
    expect(renders).toBe(2);
  });
});
