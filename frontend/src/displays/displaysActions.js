// What the Displays view's controls do. Each action takes `shell`: { api, getState, setConfig,
// setSelectedMonitor, refreshStatus, showToast, applyToMonitor, english, now, random }.
// Save failures are shown by saveConfigAndRefresh; other rejections become error toasts.

import { saveConfigAndRefresh } from "../shell/saveConfig.js";
import { displaysToasts } from "./displaysTexts.js";
import { assignmentTarget, withFit, withLayout } from "./logic/layouts.js";
import { profileNameIn, withProfileDeleted, withProfileSaved } from "./logic/profiles.js";

const state = (shell) => shell.getState();
const toasts = (shell) => displaysToasts(shell.english);

export function chooseLayout(shell, layout) {
  const { config, monitors } = state(shell);
  return saveConfigAndRefresh(shell, withLayout(config, layout, monitors), toasts(shell).layoutSaved);
}

export function chooseWallpaper(shell, itemId) {
  const { config, selectedMonitor } = state(shell);
  const item = (config.wallpapers ?? []).find((entry) => entry.id === itemId);
  if (!item) return Promise.resolve();
  return shell.applyToMonitor(item, assignmentTarget(config, selectedMonitor));
}

export function chooseFit(shell, fit) {
  const { config, selectedMonitor } = state(shell);
  return saveConfigAndRefresh(shell, withFit(config, fit, selectedMonitor));
}

export async function saveProfile(shell, text) {
  const { config, profile } = withProfileSaved(state(shell).config, text, {
    now: shell.now(),
    random: shell.random,
    english: shell.english,
  });
  await saveConfigAndRefresh(shell, config, toasts(shell).profileSaved(profile.name));
}

export async function applyProfile(shell, profileId) {
  try {
    const stored = await shell.api.applyWallpaperProfile(profileId);
    shell.setConfig(stored);
    await shell.refreshStatus(true);
    shell.showToast(toasts(shell).profileApplied(profileNameIn(stored, profileId)));
  } catch (error) {
    shell.showToast(String(error), true);
  }
}

export function deleteProfile(shell, profileId) {
  return saveConfigAndRefresh(shell, withProfileDeleted(state(shell).config, profileId), toasts(shell).profileDeleted);
}

export function bindDisplaysActions(shell) {
  const bind =
    (action) =>
    (...args) =>
      action(shell, ...args);
  return {
    chooseLayout: bind(chooseLayout),
    chooseWallpaper: bind(chooseWallpaper),
    chooseFit: bind(chooseFit),
    saveProfile: bind(saveProfile),
    applyProfile: bind(applyProfile),
    deleteProfile: bind(deleteProfile),
    selectMonitor: (id) => shell.setSelectedMonitor(id),
  };
}
