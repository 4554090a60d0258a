// The Library view's state, kept by the shell: filters, batch selection, text inputs, the
// catalogue and the items its dialogs show.

import { ALL_FOLDERS } from "./visibleItems.js";

export const initialLibraryState = Object.freeze({
  tab: "local",
  search: "",
  kindFilter: "all",
  folderFilter: ALL_FOLDERS,
  sort: "newest",
  batchMode: false,
  batchSelection: new Set(),
  batchTag: "",
  newFolderName: "",
  catalogItems: [],
  catalogLoading: false,
  previewItem: null,
  adjustItem: null,
  monitorChoiceItem: null,
  webDialogOpen: false,
  webUrl: "",
  webTitle: "",
  shareSession: null,
  shareQr: "",
  studioItem: null,
});

function toggled(selection, id) {
  const next = new Set(selection);
  if (next.has(id)) next.delete(id);
  else next.add(id);
  return next;
}

// Actions: {type: "set", changes} merges known fields; the others are named edits.
export function libraryReducer(state, action) {
  switch (action.type) {
    case "set": {
      const changes = Object.entries(action.changes).filter(([key]) => key in initialLibraryState);
      if (changes.every(([key, value]) => Object.is(state[key], value))) return state;
      return { ...state, ...Object.fromEntries(changes) };
    }
    case "toggleBatch":
      return { ...state, batchMode: !state.batchMode, batchSelection: new Set() };
    case "toggleSelected":
      return { ...state, batchSelection: toggled(state.batchSelection, action.id) };
    case "folderDeleted":
      return state.folderFilter === action.id ? { ...state, folderFilter: ALL_FOLDERS } : state;
    case "webClosed":
      return { ...state, webDialogOpen: false };
    case "webImported":
      return { ...state, webDialogOpen: false, webUrl: "", webTitle: "" };
    default:
      return state;
  }
}
