import { useEffect, useState } from "react";
import { Film, Globe, Image as ImageIcon, Layers, Sparkles } from "lucide-react";
import { mediaUrl } from "../host/hostBridge.js";
import { itemGradient } from "../model/formatters.js";
import { noPreviews } from "./previewSource.js";

const KIND_ICONS = { video: Film, image: ImageIcon, shader: Sparkles, scene: Layers, web: Globe };

function usesPreview(item) {
  return item?.kind === "shader" || item?.kind === "scene";
}

// The procedural preview of a shader or scene item without a stored thumbnail, once there is one.
function useProceduralPreview(item, previews) {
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

export default function Thumbnail({ item, imageClass = "wp-thumb", hideFallback = false, previews = noPreviews }) {
  const preview = useProceduralPreview(item, previews);
  const source = item?.thumbnail ? mediaUrl(item.thumbnail) : preview;
  if (source) {
    return (
      <img
        className={imageClass}
        src={source}
        alt={hideFallback ? "" : (item?.title ?? "")}
        loading="lazy"
        decoding="async"
        draggable={false}
      />
    );
  }
  if (hideFallback) return null;
  const Icon = KIND_ICONS[item?.kind] ?? ImageIcon;
  return (
    <div className={`${imageClass} wp-thumb-fallback`} style={{ background: itemGradient(item) }} aria-hidden="true">
      <Icon size={28} strokeWidth={1.6} />
    </div>
  );
}
