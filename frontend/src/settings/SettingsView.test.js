import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { AppStoreContext } from "../hooks/useAppStore.js";
import { texts } from "../locale/localeStore.js";
import { defaultConfig } from "../model/defaultConfig.js";
import { createAppStore } from "../store/appStore.js";
import SettingsView from "./SettingsView.jsx";

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

let host;
let root;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

async function storeOn(platform) {
  const api = {
    appInfo: async () => ({ version: "1", eula: "", dataDir: "", platform }),
    getConfig: async () => ({ ...defaultConfig, settings: { ...defaultConfig.settings, appRules: [] } }),
    listMonitors: async () => [],
    decoderCaps: async () => [],
    checkFfmpeg: async () => false,
    getWallpaperStorageInfo: async () => null,
  };
  const store = createAppStore(api);
  await store.loadHostFacts();
  return store;
}

const actions = new Proxy({ isTelemetryOptIn: () => false }, { get: (target, key) => target[key] ?? vi.fn() });

it.each([
  ["windows", true],
  ["linux", false],
  ["macos", false],
])("the application rules panel on %s: shown %s", async (platform, shown) => {
  const store = await storeOn(platform);
  await act(async () =>
    root.render(
      createElement(
        AppStoreContext.Provider,
        { value: store },
        createElement(SettingsView, {
          texts: texts("zh"),
          english: false,
          locale: "zh",
          desktop: false,
          busy: false,
          migrate: true,
          actions,
        }),
      ),
    ),
  );
  expect(Boolean(host.querySelector("section.app-rules"))).toBe(shown);
});
