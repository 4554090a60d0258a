import { Play, Trash2 } from "lucide-react";
import Switch from "./Switch.jsx";
import { fill } from "./automationTexts.js";
import { libraryItems } from "./library.js";
import { INTERVAL_CHOICES } from "./scheduleEdits.js";

function PlaylistCard({ texts, t, config, playlist, active, actions }) {
  const ids = playlist.wallpaperIds ?? [];
  return (
    <li className="auto-playlist" data-playlist-id={playlist.id} data-active={active ? "true" : "false"}>
      <div className="auto-playlist__head">
        <label className="auto-playlist__name">
          <input
            type="radio"
            name="auto-active-playlist"
            data-action="playlist-activate"
            checked={active}
            onChange={() => actions.activate(playlist.id)}
          />
          {playlist.name}
          <span className="auto-playlist__count">{fill(t.playlistCount, { n: ids.length })}</span>
        </label>
        <select
          data-field="playlist-interval"
          aria-label={texts.schedule.intervalLabel}
          value={playlist.intervalSecs}
          onChange={(event) => actions.setInterval(playlist.id, Number(event.target.value))}
        >
          {!INTERVAL_CHOICES.includes(playlist.intervalSecs) && (
            <option value={playlist.intervalSecs}>{playlist.intervalSecs}s</option>
          )}
          {INTERVAL_CHOICES.map((secs) => (
            <option key={secs} value={secs}>
              {t[`interval${secs}`]}
            </option>
          ))}
        </select>
        <label className="auto-playlist__shuffle">
          <input
            type="checkbox"
            data-action="playlist-shuffle"
            checked={Boolean(playlist.shuffle)}
            onChange={(event) => actions.setShuffle(playlist.id, event.target.checked)}
          />
          {texts.schedule.shuffleLabel}
        </label>
        <button
          type="button"
          className="auto-icon-btn auto-icon-btn--danger"
          data-action="playlist-delete"
          aria-label={t.deletePlaylist}
          title={t.deletePlaylist}
          onClick={() => actions.remove(playlist.id)}
        >
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </div>
      <div className="auto-chips">
        {libraryItems(config).map((item) => (
          <button
            key={item.id}
            type="button"
            className="auto-chip"
            data-action="playlist-item"
            data-wallpaper-id={item.id}
            aria-pressed={ids.includes(item.id)}
            onClick={() => actions.toggleItem(playlist.id, item.id)}
          >
            {item.title}
          </button>
        ))}
      </div>
    </li>
  );
}

function RotationSwitch({ on, title, desc, action, onChange }) {
  return (
    <div className="auto-rotation">
      <div>
        <strong className="auto-rotation__title">{title}</strong>
        <p className="auto-block__desc">{desc}</p>
      </div>
      <Switch on={on} label={title} action={action} onChange={onChange} />
    </div>
  );
}

// Playlists, the two rotation switches and the next-wallpaper button. `actions`: next, setFlag,
// create, activate, setInterval, setShuffle, remove, toggleItem.
export default function PlaylistBlock({ texts, t, config, newName, onNewName, actions }) {
  const s = texts.schedule;
  const schedule = config.schedule ?? {};
  const playlists = config.playlists ?? [];
  return (
    <section className="auto-block auto-playlists">
      <div className="auto-block__head">
        <div>
          <h3 className="auto-block__title">{s.playlistTitle}</h3>
          <p className="auto-block__desc">{s.playlistDesc}</p>
        </div>
        <div className="auto-block__head-tools">
          <button type="button" className="auto-btn" data-action="next-wallpaper" onClick={actions.next}>
            <Play size={13} aria-hidden="true" /> {s.nextNow}
          </button>
          <Switch
            on={schedule.playlistEnabled}
            label={s.enablePlaylist}
            action="playlist-enabled"
            onChange={(on) => actions.setFlag("playlistEnabled", on)}
          />
        </div>
      </div>
      <RotationSwitch
        on={schedule.rotateOnStartup}
        title={t.rotateOnStartup}
        desc={t.rotateOnStartupDesc}
        action="rotate-on-startup"
        onChange={(on) => actions.setFlag("rotateOnStartup", on)}
      />
      <RotationSwitch
        on={schedule.rotateOnUnlock}
        title={t.rotateOnUnlock}
        desc={t.rotateOnUnlockDesc}
        action="rotate-on-unlock"
        onChange={(on) => actions.setFlag("rotateOnUnlock", on)}
      />
      <div className="auto-playlists__create">
        <input
          type="text"
          data-field="playlist-name"
          value={newName}
          placeholder={s.playlistNamePlaceholder}
          onChange={(event) => onNewName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.nativeEvent.isComposing) actions.create();
          }}
        />
        <button
          type="button"
          className="auto-btn auto-btn--primary"
          data-action="playlist-create"
          onClick={actions.create}
        >
          {s.createPlaylist}
        </button>
      </div>
      <ul className="auto-playlist-list">
        {playlists.map((playlist) => (
          <PlaylistCard
            key={playlist.id}
            texts={texts}
            t={t}
            config={config}
            playlist={playlist}
            active={playlist.id === schedule.activePlaylistId}
            actions={actions}
          />
        ))}
      </ul>
    </section>
  );
}
