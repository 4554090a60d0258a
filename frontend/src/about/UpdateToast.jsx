import { useEffect, useState } from "react";
import { Sparkles, X } from "lucide-react";
import { hostApi } from "../host/hostApi.js";
import { aboutText } from "./aboutTexts.js";
import { isWallpaperPage, scheduleStartupCheck } from "./startupCheck.js";
import { readAutoCheck, readChannel, readSkippedVersion, writeSkippedVersion } from "./updatePrefs.js";
import { lastUpdateResult } from "./updateResult.js";
import { offersUpdate } from "./updateModel.js";
import "./about.css";

const pageSearch = () => (typeof window === "undefined" ? "" : window.location.search);

// Checks quietly shortly after start and offers a newer version unless the user skipped it.
export default function UpdateToast({ onOpenAbout, english, api = hostApi, search = pageSearch(), timers }) {
  const [offered, setOffered] = useState(null);

  useEffect(() => {
    if (isWallpaperPage(search) || !readAutoCheck()) return undefined;
    return scheduleStartupCheck({
      check: () => api.checkForUpdate(readChannel()),
      onResult: (result) => {
        lastUpdateResult.publish(result);
        if (offersUpdate(result, readSkippedVersion())) setOffered(result);
      },
      timers,
    });
  }, [api, search, timers]);

  if (!offered) return null;
  const text = (key, values) => aboutText(key, english, values);
  const skip = () => {
    writeSkippedVersion(offered.latestVersion);
    setOffered(null);
  };
  const open = () => {
    onOpenAbout();
    setOffered(null);
  };
  return (
    <div className="lf-update-toast" role="status">
      <Sparkles size={18} aria-hidden="true" className="lf-update-toast__icon" />
      <div className="lf-update-toast__body">
        <strong className="lf-update-toast__title">{text("toastTitle", { version: offered.latestVersion })}</strong>
        <span className="lf-update-toast__sub">{text("toastCurrent", { version: offered.currentVersion })}</span>
        <div className="lf-update-toast__actions">
          <button type="button" className="lf-update-button is-primary" data-action="update-toast-open" onClick={open}>
            {text("toastUpdate")}
          </button>
          <button type="button" className="lf-update-button" data-action="update-toast-skip" onClick={skip}>
            {text("toastSkip")}
          </button>
        </div>
      </div>
      <button
        type="button"
        className="lf-update-toast__close"
        data-action="update-toast-close"
        aria-label={text("toastClose")}
        title={text("toastClose")}
        onClick={() => setOffered(null)}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
