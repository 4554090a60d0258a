// Where Thumbnail gets procedural previews of shader and scene items. Until a renderer for
// them is present, no item has one and the gradient box stands in.
export const noPreviews = {
  previewSignature: () => null,
  cachedPreview: () => null,
  requestPreview: () => () => {},
};
