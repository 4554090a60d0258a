import {
  Check,
  CircleCheck,
  Eye,
  FolderSearch,
  Gauge,
  Package,
  Pencil,
  Play,
  SlidersHorizontal,
  Smartphone,
  Star,
  Trash2,
} from "lucide-react";
import { memo } from "react";
import Thumbnail from "../components/Thumbnail.jsx";
import { adjustmentsChanged, formatDuration, isAbove2K, resolutionLabel } from "../model/formatters.js";

function IconButton({ action, label, icon: Icon, item, onAction, disabled = false, tone = "" }) {
  return (
    <button
      type="button"
      className={`library-icon-button${tone ? ` is-${tone}` : ""}`}
      data-action={action}
      title={label}
      aria-label={label}
      disabled={disabled}
      onClick={() => onAction(action, item)}
    >
      <Icon size={15} aria-hidden="true" />
    </button>
  );
}

function metaLine(item, labels) {
  const parts = [`${Number(item.width) || 0}×${Number(item.height) || 0}`];
  if (item.codec) parts.push(item.codec);
  const variants = (item.variants ?? []).map((variant) => variant.label).filter(Boolean);
  if (variants.length) parts.push(labels.variants(variants));
  return parts.join(" · ");
}

// One library item. `features`: { share, exportPackage, reveal, optimise, edit, remove } say
// which actions it offers; `onAction(action, item)` runs them.
function WallpaperCard({
  item,
  texts,
  labels,
  kindLabel,
  inUse,
  selected,
  batchMode,
  features,
  optimiseBusy,
  onAction,
}) {
  const library = texts.library;
  const duration = formatDuration(item.durationMs);
  const classes = ["library-card", inUse && "is-in-use", selected && "is-selected"].filter(Boolean).join(" ");
  const onMedia = () => onAction(batchMode ? "select" : "preview", item);
  return (
    <article className={classes} data-id={item.id} data-kind={item.kind}>
      <div
        role="button"
        tabIndex={0}
        className="library-card__media"
        data-action={batchMode ? "select" : "open-preview"}
        aria-label={item.title}
        aria-pressed={batchMode ? selected : undefined}
        onClick={onMedia}
        onKeyDown={(event) => {
          if (event.key !== "Enter" && event.key !== " ") return;
          event.preventDefault();
          onMedia();
        }}
      >
        <Thumbnail item={item} />
        <span className="library-card__badges">
          <span className={`library-badge${isAbove2K(item.width, item.height) ? " is-high" : ""}`}>
            {resolutionLabel(item.width, item.height)}
          </span>
          <span className="library-badge">{kindLabel}</span>
          {item.builtin && <span className="library-badge">{library.builtinTag}</span>}
          {inUse && <span className="library-badge is-in-use">{labels.inUse}</span>}
        </span>
        {batchMode && (
          <span className={`library-card__check${selected ? " is-on" : ""}`} aria-hidden="true">
            <Check size={14} />
          </span>
        )}
        {duration && <span className="library-card__duration">{duration}</span>}
      </div>
      <div className="library-card__body">
        <div className="library-card__title-row">
          <h3 className="library-card__title" title={item.title}>
            {item.title}
          </h3>
          <button
            type="button"
            className={`library-star${item.favorite ? " is-on" : ""}`}
            data-action="favourite"
            title={labels.favourite}
            aria-label={labels.favourite}
            aria-pressed={Boolean(item.favorite)}
            onClick={() => onAction("favourite", item)}
          >
            <Star size={16} aria-hidden="true" fill={item.favorite ? "currentColor" : "none"} />
          </button>
        </div>
        <p className="library-card__meta">{metaLine(item, labels)}</p>
        {item.tags?.length > 0 && (
          <ul className="library-card__tags">
            {item.tags.slice(0, 4).map((tag) => (
              <li key={tag}>#{tag}</li>
            ))}
          </ul>
        )}
        <div className="library-card__actions">
          <button
            type="button"
            className={`library-apply${inUse ? " is-applied" : ""}`}
            data-action="apply"
            onClick={() => onAction("apply", item)}
          >
            {inUse ? <CircleCheck size={15} aria-hidden="true" /> : <Play size={15} aria-hidden="true" />}
            <span>{inUse ? library.applied : library.applyDesktop}</span>
          </button>
          <div className="library-card__tools">
            <IconButton action="preview" label={library.preview} icon={Eye} item={item} onAction={onAction} />
            <IconButton
              action="adjust"
              label={labels.adjust}
              icon={SlidersHorizontal}
              item={item}
              onAction={onAction}
              tone={adjustmentsChanged(item.adjustments) ? "changed" : ""}
            />
            {features.share && (
              <IconButton action="share" label={labels.share} icon={Smartphone} item={item} onAction={onAction} />
            )}
            {features.edit && (
              <IconButton action="edit" label={library.editInStudio} icon={Pencil} item={item} onAction={onAction} />
            )}
            {features.exportPackage && (
              <IconButton
                action="export"
                label={library.exportPackage}
                icon={Package}
                item={item}
                onAction={onAction}
              />
            )}
            {features.optimise && (
              <IconButton
                action="optimise"
                label={library.optimizeResolution}
                icon={Gauge}
                item={item}
                onAction={onAction}
                disabled={optimiseBusy}
              />
            )}
            {features.reveal && (
              <IconButton
                action="reveal"
                label={library.revealFile}
                icon={FolderSearch}
                item={item}
                onAction={onAction}
              />
            )}
            {features.remove && (
              <IconButton
                action="remove"
                label={library.delete}
                icon={Trash2}
                item={item}
                onAction={onAction}
                tone="danger"
              />
            )}
          </div>
        </div>
      </div>
    </article>
  );
}

export default memo(WallpaperCard);
