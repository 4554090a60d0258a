import { CheckCheck, Star, Tag, Trash2 } from "lucide-react";
import { allVisibleSelected } from "./logic/batch.js";

// Batch actions over the selection; all but select-all wait for a selection.
export default function BatchBar({ labels, selection, visibleIds, folders, playlists, batchTag, dispatch, actions }) {
  const none = selection.size === 0;
  const allSelected = allVisibleSelected(selection, visibleIds);
  return (
    <div className="library-batch" role="toolbar" aria-label={labels.batchOn}>
      <strong className="library-batch__count">{labels.selected(selection.size)}</strong>
      <button type="button" className="library-pill-button" data-action="select-all" onClick={actions.toggleSelectAll}>
        <CheckCheck size={14} aria-hidden="true" />
        <span>{allSelected ? labels.selectNone : labels.selectAll}</span>
      </button>
      <button
        type="button"
        className="library-pill-button"
        data-action="batch-favourite"
        disabled={none}
        onClick={() => actions.favouriteSelection(selection)}
      >
        <Star size={14} aria-hidden="true" />
        <span>{labels.batchFavourite}</span>
      </button>
      {folders.length > 0 && (
        <select
          className="library-batch__menu"
          data-action="batch-folder"
          value=""
          disabled={none}
          aria-label={labels.batchFolder}
          onChange={(event) => actions.addSelectionToFolder(event.target.value, selection)}
        >
          <option value="" disabled>
            {labels.batchFolder}
          </option>
          {folders.map((folder) => (
            <option key={folder.id} value={folder.id}>
              {folder.name}
            </option>
          ))}
        </select>
      )}
      {playlists.length > 0 && (
        <select
          className="library-batch__menu"
          data-action="batch-playlist"
          value=""
          disabled={none}
          aria-label={labels.batchPlaylist}
          onChange={(event) => actions.addSelectionToPlaylist(event.target.value, selection)}
        >
          <option value="" disabled>
            {labels.batchPlaylist}
          </option>
          {playlists.map((playlist) => (
            <option key={playlist.id} value={playlist.id}>
              {playlist.name || "播放列表"}
            </option>
          ))}
        </select>
      )}
      <form
        className="library-batch__tag"
        onSubmit={(event) => {
          event.preventDefault();
          actions.tagSelection(selection, batchTag);
        }}
      >
        <input
          type="text"
          value={batchTag}
          disabled={none}
          placeholder={labels.batchTagPlaceholder}
          aria-label={labels.batchTagPlaceholder}
          onChange={(event) => dispatch({ type: "set", changes: { batchTag: event.target.value } })}
        />
        <button type="submit" className="library-pill-button" data-action="batch-tag" disabled={none}>
          <Tag size={14} aria-hidden="true" />
          <span>{labels.batchTag}</span>
        </button>
      </form>
      <button
        type="button"
        className="library-pill-button is-danger"
        data-action="batch-remove"
        disabled={none}
        onClick={() => actions.removeSelection(selection)}
      >
        <Trash2 size={14} aria-hidden="true" />
        <span>{labels.batchRemove}</span>
      </button>
    </div>
  );
}
