// The update preferences of the page; they live in local storage only and never reach the
// native side. A failed read gives the default, a failed write is ignored.

import { readStorage, writeStorage } from "../model/storage.js";

export const AUTO_CHECK_KEY = "lumiframe.update.autoCheck";
export const SKIP_VERSION_KEY = "lumiframe.update.skipVersion";
export const CHANNEL_KEY = "lumiframe.update.channel";

export const readAutoCheck = () => readStorage(AUTO_CHECK_KEY) !== "0";
export const writeAutoCheck = (on) => writeStorage(AUTO_CHECK_KEY, on ? "1" : "0");

export const readSkippedVersion = () => readStorage(SKIP_VERSION_KEY) ?? "";
export const writeSkippedVersion = (version) => writeStorage(SKIP_VERSION_KEY, version);

export const readChannel = () => (readStorage(CHANNEL_KEY) === "beta" ? "beta" : "stable");
export const writeChannel = (channel) => writeStorage(CHANNEL_KEY, channel === "beta" ? "beta" : "stable");
