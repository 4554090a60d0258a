import { Sparkles } from "lucide-react";
import { itemGradient } from "../model/formatters.js";
import { catalogEntryTexts } from "./logic/catalog.js";

// Catalogue entries come from the network: every field is shown as text.
function CatalogCard({ entry, texts, english, installed, busy, onInstall }) {
  const { title, description } = catalogEntryTexts(entry, english);
  return (
    <article className="library-catalog-card" data-id={entry.id}>
      <div className="library-catalog-card__art" style={{ background: itemGradient(entry) }}>
        <Sparkles size={26} strokeWidth={1.5} aria-hidden="true" />
        {entry.resolution && <span className="library-badge">{String(entry.resolution)}</span>}
      </div>
      <div className="library-catalog-card__body">
        <h3 className="library-card__title" title={title}>
          {title}
        </h3>
        {entry.author && <span className="library-catalog-card__author">{String(entry.author)}</span>}
        <p className="library-catalog-card__description">{description}</p>
        <button
          type="button"
          className={installed ? "library-apply is-applied" : "library-apply"}
          data-action="install"
          disabled={installed || busy}
          onClick={() => onInstall(entry)}
        >
          <span>{installed ? texts.library.catalogInstalledBtn : texts.library.catalogInstallBtn}</span>
        </button>
      </div>
    </article>
  );
}

export default function CatalogTab({ texts, english, labels, entries, loading, libraryIds, busy, onInstall }) {
  if (loading && !entries.length) return <p className="library-catalog__loading">{labels.catalogLoading}</p>;
  return (
    <div className="library-grid">
      {entries.map((entry) => (
        <CatalogCard
          key={entry.id}
          entry={entry}
          texts={texts}
          english={english}
          installed={libraryIds.has(entry.id)}
          busy={busy}
          onInstall={onInstall}
        />
      ))}
    </div>
  );
}
