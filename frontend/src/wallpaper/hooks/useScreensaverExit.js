import { useEffect, useRef } from "react";
import { ARMING_DELAY_MS, createPointerAnchor } from "../screensaverRules.js";

// Calls `onExit` on a key press, a mouse-button press or a pointer that wanders off, once the
// arming delay after mounting has passed.
export default function useScreensaverExit(onExit) {
  const exitRef = useRef(onExit);
  exitRef.current = onExit;
  useEffect(() => {
    const pointerMoved = createPointerAnchor();
    const exit = () => exitRef.current();
    const onMove = (event) => {
      if (pointerMoved(event.clientX, event.clientY)) exit();
    };
    let armed = false;
    const timer = setTimeout(() => {
      armed = true;
      window.addEventListener("keydown", exit);
      window.addEventListener("mousedown", exit);
      window.addEventListener("pointermove", onMove);
    }, ARMING_DELAY_MS);
    return () => {
      clearTimeout(timer);
      if (!armed) return;
      window.removeEventListener("keydown", exit);
      window.removeEventListener("mousedown", exit);
      window.removeEventListener("pointermove", onMove);
    };
  }, []);
}
