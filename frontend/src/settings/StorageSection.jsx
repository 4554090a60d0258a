import { FolderInput, FolderOpen, LoaderCircle, RefreshCw, RotateCcw } from "lucide-react";
import { formatBytes } from "../model/formatters.js";
import Section from "./Section.jsx";
import ToggleRow from "./ToggleRow.jsx";

function badgeOf(storage, s) {
  if (storage?.isCustom) return s.storageCustomBadge;
  if (storage?.fellBackFromExeDir) return s.storageFallbackBadge;
  return s.storageDefaultBadge;
}

// The library folder, its facts, its move and the import rule. `move` is the last move's
// outcome ({ok, dir, migratedFiles} or {ok: false, error}) or null.
export default function StorageSection({ s, labels, storage, appInfo, settings, busy, migrate, move, actions }) {
  const moving = busy === "move";
  const folder = storage?.currentDir || appInfo.wallpaperDir || "...";
  return (
    <Section id="storage" title={s.storageTitle} desc={s.storageDesc}>
      <div className="settings-storage">
        <div className="settings-storage__head">
          <span className="settings-row__label">{s.storageCurrentLabel}</span>
          <span className="settings-badge" data-badge="storage">
            {badgeOf(storage, s)}
          </span>
        </div>
        <code className="settings-storage__path" data-field="currentDir">
          {folder}
        </code>
        <div className="settings-storage__facts">
          <span>{labels.builtinCount(storage?.builtinCount ?? 0)}</span>
          <span>{labels.fileTotals(storage?.fileCount ?? 0, formatBytes(storage?.totalBytes ?? 0))}</span>
        </div>
        <div className="settings-buttons">
          <button
            type="button"
            className="shell-button shell-button--primary"
            data-action="changeFolder"
            disabled={Boolean(busy)}
            onClick={actions.changeFolder}
          >
            {moving ? (
              <LoaderCircle size={15} className="shell-spin" aria-hidden="true" />
            ) : (
              <FolderInput size={15} aria-hidden="true" />
            )}
            {s.storageChangeBtn}
          </button>
          {storage?.isCustom && (
            <button
              type="button"
              className="shell-button"
              data-action="resetFolder"
              disabled={Boolean(busy)}
              onClick={actions.resetFolder}
            >
              <RotateCcw size={15} aria-hidden="true" />
              {s.storageResetBtn}
            </button>
          )}
          <button type="button" className="shell-button" data-action="openFolder" onClick={actions.openFolder}>
            <FolderOpen size={15} aria-hidden="true" />
            {s.storageOpenBtn}
          </button>
          <button
            type="button"
            className="shell-button"
            data-action="scanFolder"
            disabled={Boolean(busy)}
            onClick={actions.scanFolder}
          >
            <RefreshCw size={15} className={busy === "scan" ? "shell-spin" : undefined} aria-hidden="true" />
            {s.storageScanBtn}
          </button>
        </div>
        {moving && (
          <p className="settings-storage__status" role="status" data-move="moving">
            <LoaderCircle size={15} className="shell-spin" aria-hidden="true" />
            {labels.moving}
          </p>
        )}
        {!moving && move && (
          <p
            className={`settings-storage__status ${move.ok ? "is-ok" : "is-error"}`}
            role="status"
            data-move={move.ok ? "done" : "failed"}
          >
            {move.ok ? labels.moved(move.dir, move.migratedFiles) : `${labels.moveFailed}${move.error}`}
          </p>
        )}
      </div>
      <ToggleRow label={labels.migrateLabel} setting="migrateFiles" on={migrate} onChange={actions.setMigrate} />
      <ToggleRow
        label={s.storageCopyOnImportLabel}
        desc={s.storageCopyOnImportDesc}
        setting="copyOnImport"
        on={settings.copyOnImport}
        onChange={(on) => actions.setSetting("copyOnImport", on)}
      />
    </Section>
  );
}
