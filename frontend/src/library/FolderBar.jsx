import { FolderPlus, X } from "lucide-react";
import { ALL_FOLDERS, UNSORTED } from "./logic/visibleItems.js";

function FolderPill({ active, label, count, onSelect, children, folderId }) {
  return (
    <span className={`library-folder${active ? " is-active" : ""}`} data-folder={folderId}>
      <button type="button" className="library-folder__select" aria-pressed={active} onClick={onSelect}>
        <span>{label}</span>
        <span className="library-folder__count">{count}</span>
      </button>
      {children}
    </span>
  );
}

// `counts`: { all, unsorted }.
export default function FolderBar({ labels, folders, counts, state, dispatch, actions }) {
  const select = (folderFilter) => dispatch({ type: "set", changes: { folderFilter } });
  const name = state.newFolderName;
  return (
    <div className="library-folders">
      <FolderPill
        folderId={ALL_FOLDERS}
        active={state.folderFilter === ALL_FOLDERS}
        label={labels.folderAll}
        count={counts.all}
        onSelect={() => select(ALL_FOLDERS)}
      />
      {folders.length > 0 && (
        <FolderPill
          folderId={UNSORTED}
          active={state.folderFilter === UNSORTED}
          label={labels.folderUnsorted}
          count={counts.unsorted}
          onSelect={() => select(UNSORTED)}
        />
      )}
      {folders.map((folder) => (
        <FolderPill
          key={folder.id}
          folderId={folder.id}
          active={state.folderFilter === folder.id}
          label={folder.name}
          count={folder.wallpaperIds?.length ?? 0}
          onSelect={() => select(folder.id)}
        >
          <button
            type="button"
            className="library-folder__delete"
            data-action="delete-folder"
            title={labels.folderDelete}
            aria-label={labels.folderDelete}
            onClick={() => actions.deleteFolder(folder.id)}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </FolderPill>
      ))}
      <form
        className="library-folders__new"
        onSubmit={(event) => {
          event.preventDefault();
          actions.createFolder(name);
        }}
      >
        <input
          type="text"
          value={name}
          placeholder={labels.folderNamePlaceholder}
          aria-label={labels.folderNamePlaceholder}
          onChange={(event) => dispatch({ type: "set", changes: { newFolderName: event.target.value } })}
        />
        <button type="submit" className="library-pill-button" data-action="create-folder" disabled={!name.trim()}>
          <FolderPlus size={14} aria-hidden="true" />
          <span>{labels.folderCreate}</span>
        </button>
      </form>
    </div>
  );
}
