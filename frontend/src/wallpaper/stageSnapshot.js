// A PNG picture of what a stage shows now: its canvas frame, video frame or image, without the stage's effects.

const PNG = "image/png";

function readCanvas(canvas) {
  try {
    canvas.__lfRenderNow?.();
    return canvas.toDataURL(PNG);
  } catch {
    // A canvas tainted by a foreign image cannot be read.
    return null;
  }
}

function drawScaled(source, width, height, maxWidth) {
  const scale = Math.min(1, maxWidth / width);
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  try {
    const context = canvas.getContext("2d");
    if (!context) return null;
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
    return canvas.toDataURL(PNG);
  } catch {
    return null;
  }
}

const positive = (...sides) => sides.every((side) => side > 0);

// Only the first canvas, video or image inside element is tried; null when there is no picture to take.
export function captureStageSnapshot(element, maxWidth = 1920) {
  if (!element) return null;
  const canvas = element.querySelector("canvas");
  if (canvas && positive(canvas.width, canvas.height)) return readCanvas(canvas);
  const video = element.querySelector("video");
  if (video && positive(video.videoWidth, video.videoHeight)) {
    return drawScaled(video, video.videoWidth, video.videoHeight, maxWidth);
  }
  const image = element.querySelector("img");
  if (image && positive(image.naturalWidth, image.naturalHeight)) {
    return drawScaled(image, image.naturalWidth, image.naturalHeight, maxWidth);
  }
  return null;
}
