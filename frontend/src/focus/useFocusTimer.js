import { useEffect, useReducer, useRef } from "react";
import { focusTimerReducer, initialFocusTimer } from "./focusTimer.js";

// The focus timer while the page is shown: one tick a second while running; `onFinished` runs
// once for every period that ends. Nothing survives an unmount.
export function useFocusTimer(onFinished) {
  const [timer, dispatch] = useReducer(focusTimerReducer, undefined, () => initialFocusTimer());
  const finished = useRef(onFinished);
  useEffect(() => {
    finished.current = onFinished;
  }, [onFinished]);

  useEffect(() => {
    if (!timer.running) return undefined;
    const interval = setInterval(() => dispatch({ type: "tick" }), 1000);
    return () => clearInterval(interval);
  }, [timer.running]);

  useEffect(() => {
    if (timer.finishedCount > 0) finished.current?.();
  }, [timer.finishedCount]);

  return [timer, dispatch];
}
