import { createContext, useContext, useSyncExternalStore } from "react";

// The main window's store (src/store/appStore.js), provided by the shell to its views.
export const AppStoreContext = createContext(null);

const wholeState = (state) => state;

// `select` picks a value held in the state (never a newly built object); the caller re-renders
// when that value is replaced.
export function useStoreState(store, select = wholeState) {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

export function useAppStore() {
  const store = useContext(AppStoreContext);
  if (!store) throw new Error("useAppStore needs an AppStoreContext provider");
  return store;
}

export function useAppState(select) {
  return useStoreState(useAppStore(), select);
}
