import { ListChecks, Search } from "lucide-react";

const KIND_FILTERS = [
  ["all", "filterAll"],
  ["favorite", "filterFavorite"],
  ["video", "filterVideo"],
  ["image", "filterImage"],
  ["shader", "filterShader"],
  ["scene", "filterScene"],
  ["web", "filterWeb"],
];

export default function LibraryToolbar({ texts, labels, state, dispatch }) {
  const set = (changes) => dispatch({ type: "set", changes });
  return (
    <div className="library-toolbar">
      <label className="library-search">
        <Search size={15} aria-hidden="true" />
        <input
          type="search"
          value={state.search}
          placeholder={texts.library.searchPlaceholder}
          aria-label={texts.library.searchPlaceholder}
          onChange={(event) => set({ search: event.target.value })}
        />
      </label>
      <div className="library-segments" role="group" aria-label={texts.library.filterAll}>
        {KIND_FILTERS.map(([key, textKey]) => (
          <button
            key={key}
            type="button"
            className={`library-segment${state.kindFilter === key ? " is-active" : ""}`}
            data-kind-filter={key}
            aria-pressed={state.kindFilter === key}
            onClick={() => set({ kindFilter: key })}
          >
            {texts.library[textKey]}
          </button>
        ))}
      </div>
      <label className="library-sort">
        <span>{labels.sortLabel}</span>
        <select value={state.sort} onChange={(event) => set({ sort: event.target.value })}>
          {labels.sortOptions.map(({ key, label }) => (
            <option key={key} value={key}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <button
        type="button"
        className={`library-pill-button${state.batchMode ? " is-active" : ""}`}
        data-action="batch"
        aria-pressed={state.batchMode}
        onClick={() => dispatch({ type: "toggleBatch" })}
      >
        <ListChecks size={15} aria-hidden="true" />
        <span>{state.batchMode ? labels.batchOff : labels.batchOn}</span>
      </button>
    </div>
  );
}
