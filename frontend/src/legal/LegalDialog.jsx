import { useId, useState } from "react";
import { ExternalLink, X } from "lucide-react";
import { hostApi } from "../host/hostApi.js";
import DialogFrame from "../library/dialogs/DialogFrame.jsx";
import { FALLBACK_EULA, LEGAL_TABS, legalText, legalWebUrl, privacyPolicy } from "./legalTexts.js";
import "../library/dialogs/dialogs.css";
import "./legal.css";

function LegalPanel({ english, onClose, eulaText, initialTab, api, onError }) {
  const [tab, setTab] = useState(initialTab);
  const titleId = useId();
  const text = (key) => legalText(key, english);
  const shown = tab === "eula" ? eulaText || FALLBACK_EULA : privacyPolicy(english);
  const openWeb = () => {
    Promise.resolve()
      .then(() => api.openExternalUrl(legalWebUrl(tab)))
      .catch((error) => onError?.(String(error), true));
  };
  return (
    <DialogFrame className="lib-dialog legal-dialog" labelledBy={titleId} onClose={onClose}>
      <div className="legal-dialog__head">
        <h2 id={titleId} className="lib-dialog__title">
          {text("dialogTitle")}
        </h2>
        <button
          type="button"
          className="legal-dialog__close"
          data-action="legal-close"
          aria-label={text("close")}
          title={text("close")}
          onClick={onClose}
        >
          <X size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="legal-dialog__bar">
        <div className="legal-dialog__tabs" role="tablist">
          {LEGAL_TABS.map((key) => (
            <button
              key={key}
              type="button"
              role="tab"
              className={`legal-dialog__tab${tab === key ? " is-active" : ""}`}
              data-tab={key}
              aria-selected={tab === key}
              onClick={() => setTab(key)}
            >
              {text(key)}
            </button>
          ))}
        </div>
        <button type="button" className="lib-dialog__button" data-action="legal-web" onClick={openWeb}>
          <ExternalLink size={14} aria-hidden="true" />
          {text("webVersion")}
        </button>
      </div>
      <div className="legal-dialog__text" role="tabpanel" data-tab={tab} tabIndex={0}>
        {shown}
      </div>
    </DialogFrame>
  );
}

// The privacy policy and the licence agreement; every opening starts on `initialTab`.
export default function LegalDialog({
  open,
  onClose,
  eulaText,
  initialTab = "privacy",
  english,
  api = hostApi,
  onError,
}) {
  if (!open) return null;
  return (
    <LegalPanel
      english={english}
      onClose={onClose}
      eulaText={eulaText}
      initialTab={initialTab}
      api={api}
      onError={onError}
    />
  );
}
