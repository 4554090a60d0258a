import { describe, expect, it } from "vitest";
import { initialLibraryState, libraryReducer } from "./libraryState.js";

describe("libraryReducer", () => {
  it("sets known fields and keeps the state when nothing changes", () => {
    const state = libraryReducer(initialLibraryState, { type: "set", changes: { search: "海", unknown: 1 } });
    expect(state.search).toBe("海");
    expect("unknown" in state).toBe(false);
    expect(libraryReducer(state, { type: "set", changes: { search: "海" } })).toBe(state);
  });

  it("clears the selection when batch mode is switched either way", () => {
    let state = libraryReducer(initialLibraryState, { type: "toggleBatch" });
    state = libraryReducer(state, { type: "toggleSelected", id: "a" });
    state = libraryReducer(state, { type: "toggleSelected", id: "b" });
    state = libraryReducer(state, { type: "toggleSelected", id: "a" });
    expect([...state.batchSelection]).toEqual(["b"]);
    state = libraryReducer(state, { type: "toggleBatch" });
    expect(state.batchMode).toBe(false);
    expect(state.batchSelection.size).toBe(0);
  });

  it.each([
    { filter: "fld-1", after: "__all__" },
    { filter: "fld-2", after: "fld-2" },
  ])("deleting fld-1 while the filter is $filter leaves $after", ({ filter, after }) => {
    const state = { ...initialLibraryState, folderFilter: filter };
    expect(libraryReducer(state, { type: "folderDeleted", id: "fld-1" }).folderFilter).toBe(after);
  });

  it("closes the web dialog keeping its fields on cancel and clearing them after an import", () => {
    const open = { ...initialLibraryState, webDialogOpen: true, webUrl: "https://a.example", webTitle: "钟" };
    expect(libraryReducer(open, { type: "webClosed" })).toMatchObject({
      webDialogOpen: false,
      webUrl: "https://a.example",
    });
    expect(libraryReducer(open, { type: "webImported" })).toMatchObject({
      webDialogOpen: false,
      webUrl: "",
      webTitle: "",
    });
  });
});
