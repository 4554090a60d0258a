import { RefreshCw } from "lucide-react";
import { codecState } from "./logic/settingsRules.js";
import Section from "./Section.jsx";

const STATE_LABELS = { hardware: "codecHardware", software: "codecSoftware", missing: "codecMissing" };

export default function CodecSection({ s, labels, caps, actions }) {
  return (
    <Section id="codecs" title={s.videoSupportTitle} desc={s.videoSupportDesc}>
      <div className="settings-buttons">
        <button type="button" className="shell-button" data-action="recheckCodecs" onClick={actions.recheckCodecs}>
          <RefreshCw size={15} aria-hidden="true" />
          {s.recheckBtn}
        </button>
      </div>
      <div className="settings-codecs">
        {caps.map((entry) => {
          const state = codecState(entry);
          return (
            <div key={entry.codec} className="settings-codec" data-codec={entry.codec} data-state={state}>
              <span className="settings-codec__name">{entry.codec}</span>
              <span className="settings-codec__state">{labels[STATE_LABELS[state]]}</span>
            </div>
          );
        })}
      </div>
    </Section>
  );
}
