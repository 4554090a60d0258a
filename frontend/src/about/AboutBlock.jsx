import { ShieldCheck } from "lucide-react";
import { aboutText } from "./aboutTexts.js";

export default function AboutBlock({ texts, english, version, eula, onOpenPrivacy }) {
  return (
    <section className="about-card about-block" aria-label={texts.about.aboutTitle}>
      <h3 className="about-card__title">{texts.about.aboutTitle}</h3>
      <p className="about-card__sub about-block__version">
        {texts.about.versionLabel}：v{version}
      </p>
      <div>
        <button type="button" className="lf-update-button" data-action="about-privacy" onClick={onOpenPrivacy}>
          <ShieldCheck size={15} aria-hidden="true" />
          {aboutText("privacyPolicy", english)}
        </button>
      </div>
      <div className="eula-box" tabIndex={0} aria-label={aboutText("eulaLabel", english)}>
        {eula}
      </div>
    </section>
  );
}
