import { useState } from "react";
import { ShieldCheck } from "lucide-react";
import { legalText } from "./legalTexts.js";
import { acknowledgePrivacy, privacyAcknowledged } from "./privacyAck.js";
import "./legal.css";

// The first-run banner about what the program sends over the network.
export default function PrivacyNotice({ english, onOpenPolicy, storage }) {
  const [shown, setShown] = useState(() => !privacyAcknowledged(storage));
  if (!shown) return null;
  const text = (key) => legalText(key, english);
  return (
    <section className="privacy-notice" role="region" aria-label={text("noticeLabel")}>
      <ShieldCheck size={18} aria-hidden="true" className="privacy-notice__icon" />
      <p className="privacy-notice__text">{text("notice")}</p>
      <div className="privacy-notice__actions">
        <button type="button" className="privacy-notice__link" data-action="privacy-policy" onClick={onOpenPolicy}>
          {text("noticeMore")}
        </button>
        <button
          type="button"
          className="privacy-notice__ok"
          data-action="privacy-ack"
          onClick={() => {
            acknowledgePrivacy(storage);
            setShown(false);
          }}
        >
          {text("noticeOk")}
        </button>
      </div>
    </section>
  );
}
