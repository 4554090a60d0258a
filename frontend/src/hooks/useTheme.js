import { useCallback, useEffect, useState } from "react";
import {
  applyTheme,
  LIGHT_QUERY,
  normalizeTheme,
  resolveTheme,
  setStoredTheme,
  storedTheme,
  THEME_EVENT,
} from "../model/themeStore.js";

function lightQuery() {
  try {
    return window.matchMedia?.(LIGHT_QUERY) ?? null;
  } catch {
    return null;
  }
}

// { theme, resolved, setTheme }: the stored theme, kept in step with other components and
// with the system appearance while the theme is "system".
export function useTheme() {
  const [theme, setThemeState] = useState(storedTheme);
  const [resolved, setResolved] = useState(() => resolveTheme(theme));

  useEffect(() => {
    // applyTheme sets the root's data-theme; what it resolved to is state.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setResolved(applyTheme(theme));
  }, [theme]);

  useEffect(() => {
    const onChanged = (event) => setThemeState(normalizeTheme(event.detail ?? storedTheme()));
    window.addEventListener(THEME_EVENT, onChanged);
    const query = lightQuery();
    const onAppearance = () => {
      if (storedTheme() === "system") setResolved(applyTheme("system"));
    };
    query?.addEventListener?.("change", onAppearance);
    return () => {
      window.removeEventListener(THEME_EVENT, onChanged);
      query?.removeEventListener?.("change", onAppearance);
    };
  }, []);

  const setTheme = useCallback((next) => {
    const normal = normalizeTheme(next);
    setThemeState(normal);
    setStoredTheme(normal);
  }, []);

  return { theme, resolved, setTheme };
}
