import { useEffect, useRef } from "react";
import { createCanvasLoop } from "../canvasLoop.js";
import { easePointer, SCENE_STEP_CAP_S, SHADER_STEP_CAP_S } from "../frameTiming.js";
import { createScenePainter } from "../scene/scenePainter.js";
import { sceneConfigOf } from "../scene/sceneSettings.js";
import { createShaderRenderer } from "../shaderRenderer.js";
import { shaderConfigOf } from "../shaderSettings.js";

function rendererFor(canvas, item, reportError) {
  if (item.kind === "shader") return createShaderRenderer(canvas, shaderConfigOf(item), reportError);
  if (item.kind === "scene") return createScenePainter(canvas, sceneConfigOf(item));
  return null;
}

function canvasSettingsText(item) {
  return JSON.stringify(item.kind === "shader" ? (item.shader ?? null) : (item.scene ?? null));
}

// Runs the frame loop of a shader or scene canvas and keeps it in step with `options`
// { item, paused, fpsCap, rate, mouseParallax, audioReactive, levels, stats, playing,
// onShaderError }; the latest levels, statistics and media record are read at every frame.
// The loop is rebuilt only when the kind, the canvas settings' JSON text or the id change;
// other changes reach the running loop. `pointerRef` holds the eased pointer.
export default function useCanvasLoop(canvasRef, pointerRef, options) {
  const latest = useRef(options);
  latest.current = options;
  const loopRef = useRef(null);
  const { item, paused, fpsCap, rate, mouseParallax, audioReactive, onShaderError } = options;
  const settingsText = canvasSettingsText(item);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return undefined;
    const start = latest.current;
    const renderer = rendererFor(canvas, start.item, (text) => latest.current.onShaderError?.(text));
    const drawFrame = (frame) => {
      const now = latest.current;
      easePointer(pointerRef.current);
      renderer?.draw({
        ...frame,
        pointer: now.mouseParallax ? pointerRef.current : null,
        levels: now.audioReactive ? now.levels : null,
        stats: now.stats,
        playing: now.playing,
        paused: now.paused,
      });
    };
    const loop = createCanvasLoop({
      canvas,
      stepCapS: start.item.kind === "shader" ? SHADER_STEP_CAP_S : SCENE_STEP_CAP_S,
      drawFrame,
      settings: { paused: start.paused, fpsCap: start.fpsCap, rate: start.rate },
    });
    loopRef.current = loop;
    return () => {
      loop.dispose();
      renderer?.dispose();
      loopRef.current = null;
    };
  }, [canvasRef, pointerRef, item.kind, item.id, settingsText]);

  useEffect(() => {
    loopRef.current?.update({ paused, fpsCap, rate });
  }, [paused, fpsCap, rate, mouseParallax, audioReactive, onShaderError]);
}
