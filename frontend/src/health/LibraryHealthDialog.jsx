import { useCallback, useEffect, useId, useState } from "react";
import { Copy, FileX2, Loader2, RefreshCw, ShieldCheck, Trash2 } from "lucide-react";
import { hostApi } from "../host/hostApi.js";
import DialogFrame from "../library/dialogs/DialogFrame.jsx";
import { fillTemplate } from "../library/dialogs/dialogTexts.js";
import { texts as textsOf } from "../locale/localeStore.js";
import { formatBytes } from "../model/formatters.js";
import { duplicateIdsToRemove, isCleanReport, pruneHealthReport, titleLookup } from "./healthReport.js";
import "../library/dialogs/dialogs.css";
import "./health.css";

function MissingSection({ t, report, title, busy, onRemove }) {
  return (
    <section className="health-section" data-section="missing">
      <div className="health-section__head">
        <h3 className="health-section__title">
          <FileX2 size={15} aria-hidden="true" />
          {fillTemplate(t.healthMissingTitle, { n: report.missing.length })}
        </h3>
        <button
          type="button"
          className="lib-dialog__button is-danger"
          data-action="remove-missing"
          disabled={busy}
          onClick={() => onRemove(report.missing.map((entry) => entry.id))}
        >
          <Trash2 size={14} aria-hidden="true" />
          {t.healthRemoveMissing}
        </button>
      </div>
      <p className="health-section__desc">{t.healthMissingDesc}</p>
      <ul className="health-list">
        {report.missing.map((entry) => (
          <li key={entry.id} className="health-entry" data-id={entry.id}>
            <span className="health-entry__title">{entry.title || title(entry.id)}</span>
            <span className="health-entry__path" title={entry.path}>
              {entry.path}
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}

function DuplicatesSection({ t, report, title, busy, onRemove }) {
  return (
    <section className="health-section" data-section="duplicates">
      <div className="health-section__head">
        <h3 className="health-section__title">
          <Copy size={15} aria-hidden="true" />
          {fillTemplate(t.healthDupTitle, { n: report.duplicates.length })}
        </h3>
        <button
          type="button"
          className="lib-dialog__button is-danger"
          data-action="remove-all-duplicates"
          disabled={busy}
          onClick={() => onRemove(duplicateIdsToRemove(report))}
        >
          <Trash2 size={14} aria-hidden="true" />
          {t.healthRemoveAllDup}
        </button>
      </div>
      <p className="health-section__desc">
        {fillTemplate(t.healthDupDesc, { size: formatBytes(report.duplicateBytes) })}
      </p>
      <ul className="health-list">
        {report.duplicates.map((group) => {
          const others = group.ids.filter((id) => id !== group.keepId);
          return (
            <li key={group.keepId} className="health-group" data-keep-id={group.keepId}>
              <div className="health-group__keep">
                <span className="health-tag">{t.healthKeep}</span>
                <span className="health-entry__title">{`${title(group.keepId)} · ${formatBytes(group.size)}`}</span>
                <button
                  type="button"
                  className="lib-dialog__button health-group__remove"
                  data-action="remove-duplicate-group"
                  disabled={busy}
                  onClick={() => onRemove(others)}
                >
                  {t.healthRemoveDupGroup}
                </button>
              </div>
              <div className="health-group__others">{others.map(title).join("、")}</div>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

// The library health report, and removal of its missing and duplicate entries.
export default function LibraryHealthDialog({ locale, wallpapers, onClose, onConfigChange, onToast, api = hostApi }) {
  const t = textsOf(locale).library;
  const titleId = useId();
  const [report, setReport] = useState(null);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState(false);

  // Loading is on from the start, so the check at opening sets state only when it answers.
  const load = useCallback(
    () =>
      Promise.resolve()
        .then(() => api.checkLibraryHealth())
        .then(setReport, (error) => onToast?.(String(error), true))
        .finally(() => setLoading(false)),
    [api, onToast],
  );
  useEffect(() => {
    load();
  }, [load]);
  const checkAgain = () => {
    setLoading(true);
    load();
  };

  const remove = async (ids) => {
    if (!report || ids.length === 0) return;
    setBusy(true);
    try {
      const config = await api.removeWallpapers(ids);
      onConfigChange?.(config);
      setReport((current) => pruneHealthReport(current, ids));
      onToast?.(fillTemplate(t.healthRemoved, { n: ids.length }));
    } catch (error) {
      onToast?.(String(error), true);
    } finally {
      setBusy(false);
    }
  };

  const title = titleLookup(wallpapers);
  let body;
  if (loading || !report) {
    body = (
      <p className="health-status" role="status">
        <Loader2 size={16} aria-hidden="true" className="health-spin" />
        {t.healthChecking}
      </p>
    );
  } else if (isCleanReport(report)) {
    body = (
      <p className="health-status health-status--clean" role="status">
        <ShieldCheck size={16} aria-hidden="true" />
        {fillTemplate(t.healthClean, { n: report.checked })}
      </p>
    );
  } else {
    const sectionProps = { t, report, title, busy, onRemove: remove };
    body = (
      <>
        <p className="health-status">{fillTemplate(t.healthSummary, { n: report.checked })}</p>
        {report.missing.length > 0 && <MissingSection {...sectionProps} />}
        {report.duplicates.length > 0 && <DuplicatesSection {...sectionProps} />}
      </>
    );
  }

  return (
    <DialogFrame className="lib-dialog modal-health" labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId} className="lib-dialog__title">
        <ShieldCheck size={18} aria-hidden="true" />
        {t.healthTitle}
      </h2>
      <div className="health-body">{body}</div>
      <div className="lib-dialog__actions">
        <button
          type="button"
          className="lib-dialog__button"
          data-action="health-recheck"
          disabled={loading || busy}
          onClick={checkAgain}
        >
          <RefreshCw size={14} aria-hidden="true" />
          {t.healthBtn}
        </button>
        <button type="button" className="lib-dialog__button is-primary" data-action="health-close" onClick={onClose}>
          {t.healthClose}
        </button>
      </div>
    </DialogFrame>
  );
}
