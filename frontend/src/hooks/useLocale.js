import { useEffect, useState } from "react";
import { currentLocale, setLocale, subscribeLocale } from "../locale/localeStore.js";

// [locale, setLocale]; every mounted user re-renders when the locale changes.
export function useLocale() {
  const [locale, setLocaleState] = useState(currentLocale);
  useEffect(() => {
    setLocaleState(currentLocale());
    return subscribeLocale(setLocaleState);
  }, []);
  return [locale, setLocale];
}
