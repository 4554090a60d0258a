import { Save, Trash2 } from "lucide-react";
import { profileSummary } from "./logic/profiles.js";

export default function ProfilesPanel({ labels, english, config, name, onNameChange, actions }) {
  const profiles = config.profiles ?? [];
  const save = () => {
    onNameChange("");
    actions.saveProfile(name);
  };
  return (
    <section className="displays-panel displays-profiles" aria-labelledby="displays-profiles-title">
      <h3 id="displays-profiles-title" className="displays-panel__title">
        {labels.profilesTitle}
      </h3>
      <p className="displays-panel__desc">{labels.profilesDesc}</p>
      <div className="displays-profiles__form">
        <input
          className="displays-input"
          data-field="profileName"
          value={name}
          placeholder={labels.profilePlaceholder}
          aria-label={labels.profilePlaceholder}
          onChange={(event) => onNameChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") save();
          }}
        />
        <button type="button" className="shell-button shell-button--primary" data-action="saveProfile" onClick={save}>
          <Save size={15} aria-hidden="true" />
          {labels.profileSave}
        </button>
      </div>
      {profiles.length > 0 && (
        <div className="displays-profiles__grid">
          {profiles.map((profile) => {
            const active = profile.id === config.activeProfileId;
            return (
              <div key={profile.id} className="displays-profile" data-profile={profile.id} data-active={active}>
                <button
                  type="button"
                  className="displays-profile__main"
                  data-action="applyProfile"
                  onClick={() => actions.applyProfile(profile.id)}
                >
                  <span className="displays-profile__name">
                    {profile.name}
                    {active && <span className="displays-badge">{labels.profileActive}</span>}
                  </span>
                  <span className="displays-profile__line">{profileSummary(profile, english)}</span>
                </button>
                <button
                  type="button"
                  className="displays-profile__delete"
                  data-action="deleteProfile"
                  title={labels.profileDelete}
                  aria-label={labels.profileDelete}
                  onClick={() => actions.deleteProfile(profile.id)}
                >
                  <Trash2 size={15} aria-hidden="true" />
                </button>
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
