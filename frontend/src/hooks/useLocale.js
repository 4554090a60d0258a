import { useSyncExternalStore } from "react";
import { currentLocale, setLocale, subscribeLocale } from "../locale/localeStore.js";

// [locale, setLocale]; every mounted user re-renders when the locale changes.
export function useLocale() {
  return [useSyncExternalStore(subscribeLocale, currentLocale), setLocale];
}
