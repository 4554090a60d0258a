import { useEffect, useState } from "react";

function usesPreview(item) {
  return item?.kind === "shader" || item?.kind === "scene";
}

// The procedural preview of a shader or scene item without a stored thumbnail, once there is one.
export function useProceduralPreview(item, previews) {
  const wanted = usesPreview(item) && !item.thumbnail;
  const signature = wanted ? previews.previewSignature(item) : null;
  const [preview, setPreview] = useState(() => (signature ? previews.cachedPreview(item) : null));

  useEffect(() => {
    // A new signature drops or replaces the preview of the previous one.
    /* eslint-disable react-hooks/set-state-in-effect */
    if (!signature) {
      setPreview(null);
      return undefined;
    }
    const cached = previews.cachedPreview(item);
    setPreview(cached);
    /* eslint-enable react-hooks/set-state-in-effect */
    if (cached) return undefined;
    return previews.requestPreview(item, setPreview);
    // The signature stands for every field the preview depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [signature, previews]);

  return preview;
}
