import { useEffect, useState } from "react";
import { Download, ExternalLink, FileText, RefreshCw, ShieldCheck } from "lucide-react";
import { aboutText } from "./aboutTexts.js";
import { openLinkExternally } from "./externalLink.js";
import { readAutoCheck, readChannel, writeAutoCheck, writeChannel } from "./updatePrefs.js";
import { lastUpdateResult } from "./updateResult.js";
import { canInstall, errorText, installArguments, megabytesText, publishedParts } from "./updateModel.js";

function sizeSuffix(bytes, english) {
  const size = megabytesText(bytes);
  if (!size) return "";
  return english ? ` (${size})` : `（${size}）`;
}

function PublishedLine({ result, english }) {
  const parts = publishedParts(result);
  if (!parts) return null;
  return (
    <p className="lf-update-meta">
      {aboutText("published", english)}
      {parts.date}
      {parts.signed && aboutText("signed", english)}
      {parts.digest && ` · SHA-256: ${parts.digest}`}
    </p>
  );
}

function UpdateActions({ result, english, desktop, downloading, notesOpen, onInstall, onToggleNotes, onOpen }) {
  const text = (key) => aboutText(key, english);
  const size = sizeSuffix(result.assetSize, english);
  return (
    <div className="lf-update-actions">
      {desktop && result.assetUrl && (
        <button
          type="button"
          className="lf-update-button is-primary"
          data-action="update-install"
          disabled={downloading}
          onClick={onInstall}
        >
          <ShieldCheck size={15} aria-hidden="true" className={downloading ? "lf-spin" : undefined} />
          {downloading ? text("installing") : `${text("install")}${size}`}
        </button>
      )}
      {!desktop && result.assetUrl && (
        <button
          type="button"
          className="lf-update-button is-primary"
          data-action="update-download"
          onClick={() => onOpen(result.assetUrl)}
        >
          <Download size={15} aria-hidden="true" />
          {`${text("download")}${size}`}
        </button>
      )}
      <button
        type="button"
        className="lf-update-button"
        data-action="update-release-page"
        onClick={() => onOpen(result.releaseUrl)}
      >
        <ExternalLink size={15} aria-hidden="true" />
        {text("releasePage")}
      </button>
      {result.notes && (
        <button
          type="button"
          className="lf-update-button"
          data-action="update-notes"
          aria-expanded={notesOpen}
          onClick={onToggleNotes}
        >
          <FileText size={15} aria-hidden="true" />
          {notesOpen ? text("notesHide") : text("notesShow")}
        </button>
      )}
    </div>
  );
}

function UpdateResult({ result, verified, english, ...actions }) {
  if (!result.hasUpdate) {
    return (
      <p className="lf-update-msg is-current">{aboutText("upToDate", english, { version: result.currentVersion })}</p>
    );
  }
  return (
    <div className="lf-update-new">
      <h4 className="lf-update-new__title">{aboutText("newVersion", english, { version: result.latestVersion })}</h4>
      <PublishedLine result={result} english={english} />
      <UpdateActions result={result} english={english} {...actions} />
      {verified && (
        <p className="lf-update-msg is-ok" role="status">
          {aboutText("verified", english, {
            digest: String(verified.sha256 ?? "").slice(0, 12),
            file: verified.fileName ?? "",
          })}
        </p>
      )}
      {actions.notesOpen && <pre className="lf-update-notes">{result.notes}</pre>}
    </div>
  );
}

// Checks the chosen channel on demand, shows the result shared with the toast, and downloads,
// verifies and starts the installer.
export default function UpdateCard({ currentVersion, english, api, desktop }) {
  const [checking, setChecking] = useState(false);
  const [downloading, setDownloading] = useState(false);
  const [verified, setVerified] = useState(null);
  const [result, setResult] = useState(lastUpdateResult.get);
  const [error, setError] = useState("");
  const [autoCheck, setAutoCheck] = useState(readAutoCheck);
  const [channel, setChannel] = useState(readChannel);
  const [notesOpen, setNotesOpen] = useState(false);
  const text = (key, values) => aboutText(key, english, values);

  useEffect(() => lastUpdateResult.subscribe(setResult), []);

  const check = async () => {
    setChecking(true);
    setError("");
    setVerified(null);
    try {
      const reply = await api.checkForUpdate(channel);
      setResult(reply);
      lastUpdateResult.publish(reply);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setChecking(false);
    }
  };

  const install = async () => {
    if (!canInstall(result)) return;
    setDownloading(true);
    setError("");
    try {
      setVerified(await api.downloadAndVerifyUpdate(...installArguments(result)));
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setDownloading(false);
    }
  };

  const chooseChannel = (next) => {
    setChannel(next);
    writeChannel(next);
  };
  const toggleAutoCheck = (on) => {
    setAutoCheck(on);
    writeAutoCheck(on);
  };

  return (
    <section className="about-card lf-update-card" aria-label={text("cardTitle")}>
      <div className="lf-update-head">
        <div>
          <h3 className="about-card__title">{text("cardTitle")}</h3>
          <p className="about-card__sub">
            {text("currentVersion", { version: currentVersion })} ·{" "}
            {channel === "beta" ? text("channelBeta") : text("channelStable")}
          </p>
        </div>
        <div className="lf-update-controls">
          <select
            className="lf-update-channel"
            aria-label={text("channelLabel")}
            value={channel}
            onChange={(event) => chooseChannel(event.target.value)}
          >
            <option value="stable">{text("optionStable")}</option>
            <option value="beta">{text("optionBeta")}</option>
          </select>
          <button
            type="button"
            className="lf-update-button is-primary"
            data-action="update-check"
            disabled={checking}
            onClick={check}
          >
            <RefreshCw size={15} aria-hidden="true" className={checking ? "lf-spin" : undefined} />
            {checking ? text("checking") : text("check")}
          </button>
        </div>
      </div>
      {error && (
        <p className="lf-update-msg is-error" role="alert">
          {error}
        </p>
      )}
      {result && (
        <UpdateResult
          result={result}
          verified={verified}
          english={english}
          desktop={desktop}
          downloading={downloading}
          notesOpen={notesOpen}
          onInstall={install}
          onToggleNotes={() => setNotesOpen((open) => !open)}
          onOpen={(url) => openLinkExternally(api, url)}
        />
      )}
      <p className="about-card__note">{text("integrityNote")}</p>
      <label className="lf-update-auto">
        <input type="checkbox" checked={autoCheck} onChange={(event) => toggleAutoCheck(event.target.checked)} />
        {text("autoCheck")}
      </label>
    </section>
  );
}
