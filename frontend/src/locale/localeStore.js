// The current interface locale, its subscribers and the tables of each locale.

import { labelTables } from "./labels.js";
import { textsEn } from "./textsEn.js";
import { textsZh } from "./textsZh.js";
import { deepFreeze } from "../model/builtinWallpapers.js";
import { readStorage, writeStorage } from "../model/storage.js";

deepFreeze(textsZh);
deepFreeze(textsEn);
deepFreeze(labelTables);

export const LOCALE_KEY = "lumiframe.locale.v1";

const LOCALES = new Set(["zh", "en"]);

export function initialLocale() {
  const stored = readStorage(LOCALE_KEY);
  if (LOCALES.has(stored)) return stored;
  if (typeof navigator === "undefined") return "zh";
  const language = (navigator.language || "zh-CN").toLowerCase();
  return language.startsWith("zh") ? "zh" : "en";
}

let current = initialLocale();
const subscribers = new Set();

export function currentLocale() {
  return current;
}

export function setLocale(locale) {
  current = locale;
  writeStorage(LOCALE_KEY, locale);
  for (const subscriber of [...subscribers]) {
    try {
      subscriber(locale);
    } catch {
      // One broken subscriber must not keep the others from hearing of the change.
    }
  }
}

// Returns the unsubscribe function.
export function subscribeLocale(subscriber) {
  subscribers.add(subscriber);
  return () => subscribers.delete(subscriber);
}

const tableLocale = (locale) => (locale === "en" ? "en" : "zh");

export function texts(locale = current) {
  return tableLocale(locale) === "en" ? textsEn : textsZh;
}

export const kindLabels = (locale = current) => labelTables[tableLocale(locale)].kind;
export const fitLabels = (locale = current) => labelTables[tableLocale(locale)].fit;
export const batteryLabels = (locale = current) => labelTables[tableLocale(locale)].battery;
export const taskbarStyleLabels = (locale = current) => labelTables[tableLocale(locale)].taskbarStyle;
