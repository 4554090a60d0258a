import { useEffect, useRef } from "react";
import { pointerTarget } from "../frameTiming.js";

// The eased pointer position and its target (0..1, y up); the target follows pointer moves over
// the window while `enabled`. Canvas frames ease the position towards the target.
export default function usePointerParallax(enabled) {
  const pointer = useRef({ x: 0.5, y: 0.5, tx: 0.5, ty: 0.5 });
  useEffect(() => {
    if (!enabled) return undefined;
    const follow = (event) => {
      Object.assign(
        pointer.current,
        pointerTarget(event.clientX, event.clientY, window.innerWidth, window.innerHeight),
      );
    };
    window.addEventListener("pointermove", follow, { passive: true });
    return () => window.removeEventListener("pointermove", follow);
  }, [enabled]);
  return pointer;
}
