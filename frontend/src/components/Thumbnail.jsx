import { Film, Globe, Image as ImageIcon, Layers, Sparkles } from "lucide-react";
import { useProceduralPreview } from "../hooks/useProceduralPreview.js";
import { mediaUrl } from "../host/hostBridge.js";
import { itemGradient } from "../model/formatters.js";
import { previewSource } from "./previewSource.js";

const KIND_ICONS = { video: Film, image: ImageIcon, shader: Sparkles, scene: Layers, web: Globe };

export default function Thumbnail({ item, imageClass = "wp-thumb", hideFallback = false, previews = previewSource }) {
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
