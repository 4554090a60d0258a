// The library thumbnail of a work: the stage canvas drawn once more and scaled to 480 × 270.

export const THUMB_WIDTH = 480;
export const THUMB_HEIGHT = 270;

// A PNG data URL, or null without a canvas of some size or when it cannot be read.
export function studioThumbnail(canvas, createCanvas = () => document.createElement("canvas")) {
  if (!canvas || !(canvas.width > 0) || !(canvas.height > 0)) return null;
  try {
    canvas.__lfRenderNow?.();
    const target = createCanvas();
    target.width = THUMB_WIDTH;
    target.height = THUMB_HEIGHT;
    const context = target.getContext("2d");
    if (!context) return null;
    context.drawImage(canvas, 0, 0, THUMB_WIDTH, THUMB_HEIGHT);
    return target.toDataURL("image/png");
  } catch {
    return null;
  }
}
