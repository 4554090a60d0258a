import { useCallback, useRef } from "react";
import useCanvasLoop from "./hooks/useCanvasLoop.js";

// The canvas of a shader or scene item with its frame loop.
export default function StageCanvas({ className, style, stageRef, pointerRef, loopOptions }) {
  const canvasRef = useRef(null);
  const attach = useCallback(
    (element) => {
      canvasRef.current = element;
      if (stageRef) stageRef.current = element;
    },
    [stageRef],
  );
  useCanvasLoop(canvasRef, pointerRef, loopOptions);
  return <canvas ref={attach} className={className} style={style} />;
}
