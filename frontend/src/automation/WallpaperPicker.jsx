import { Check } from "lucide-react";
import { resolutionLabel } from "../model/formatters.js";
import { fill } from "./automationTexts.js";
import { itemMatchesQuery, libraryItems, wallpaperTitle } from "./library.js";

const LISTED_WITHOUT_SEARCH = 6;

// The library as a list of options; a search field once the library has more than six items.
export default function WallpaperPicker({ texts, t, config, chosenId, query, onQuery, onChoose }) {
  const items = libraryItems(config);
  const searchable = items.length > LISTED_WITHOUT_SEARCH;
  const shown = searchable ? items.filter((item) => itemMatchesQuery(item, query)) : items;
  return (
    <div className="auto-field auto-picker">
      <div className="auto-field__row">
        <span className="auto-field__label">{texts.schedule.ruleWallpaper}</span>
        <span className="auto-picker__chosen">
          {fill(t.chosen, { title: wallpaperTitle(config, chosenId, t.noWallpaper) })}
        </span>
      </div>
      {searchable && (
        <input
          type="search"
          data-field="day-search"
          value={query}
          placeholder={t.searchWallpapers}
          onChange={(event) => onQuery(event.target.value)}
        />
      )}
      <div className="auto-picker__list" role="listbox">
        {shown.map((item) => (
          <button
            key={item.id}
            type="button"
            role="option"
            aria-selected={item.id === chosenId}
            className="auto-picker__option"
            data-action="day-wallpaper"
            data-wallpaper-id={item.id}
            onClick={() => onChoose(item.id)}
          >
            <span className="auto-picker__title">{item.title}</span>
            <span className="auto-picker__size">{resolutionLabel(item.width, item.height)}</span>
            {item.id === chosenId && <Check size={14} aria-hidden="true" />}
          </button>
        ))}
        {shown.length === 0 && <p className="auto-picker__empty">{t.noMatches}</p>}
      </div>
    </div>
  );
}
