// The page's one preview service, drawing with the page's shared shader and scene renderers.

import { createPreviewService } from "./previewService.js";
import { renderScenePreview } from "./scenePreview.js";
import { renderShaderPreview } from "./shaderPreview.js";

export const pagePreviews = createPreviewService({ shader: renderShaderPreview, scene: renderScenePreview });

export const { previewSignature, cachedPreview, buildPreview, requestPreview } = pagePreviews;
