import { ImagePlus, Inbox } from "lucide-react";

export default function EmptyState({ texts, busy, onImport }) {
  return (
    <div className="library-empty">
      <Inbox size={40} strokeWidth={1.4} aria-hidden="true" />
      <h2>{texts.library.emptyTitle}</h2>
      <p>{texts.library.emptyDesc}</p>
      <button type="button" className="library-primary" data-action="empty-import" disabled={busy} onClick={onImport}>
        <ImagePlus size={15} aria-hidden="true" />
        <span>{texts.library.importMedia}</span>
      </button>
    </div>
  );
}
