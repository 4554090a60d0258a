// The neutral picture and audio adjustments: what an item without its own shows.
export const defaultAdjustments = Object.freeze({
  playbackRate: 1,
  brightness: 1,
  contrast: 1,
  saturation: 1,
  hueShift: 0,
  vignette: 0,
  zoom: 1,
  offsetX: 0,
  offsetY: 0,
  flipH: false,
  flipV: false,
});
