// Where Thumbnail gets procedural previews of shader and scene items: the page's preview service.
export { pagePreviews as previewSource } from "../wallpaper/preview/pagePreviews.js";
