import Thumbnail from "../components/Thumbnail.jsx";
import { monitorFacts, monitorMapLayout, shownWallpaperId } from "./logic/monitorMap.js";

// The monitors to scale; a click selects one.
export default function MonitorMap({ labels, config, status, monitors, selected, onSelect }) {
  const { box, tiles } = monitorMapLayout(monitors);
  const items = config.wallpapers ?? [];
  return (
    <div className="displays-map" role="group" aria-label={labels.mapLabel}>
      <div className="displays-map__box" style={{ width: box.width, height: box.height }}>
        {tiles.map(({ monitor, left, top, width, height }) => {
          const facts = monitorFacts(monitor, status);
          const itemId = shownWallpaperId(monitor.id, config, status);
          const item = items.find((entry) => entry.id === itemId);
          return (
            <button
              key={monitor.id}
              type="button"
              className="displays-monitor"
              data-monitor={monitor.id}
              aria-pressed={monitor.id === selected}
              style={{ left, top, width, height }}
              onClick={() => onSelect(monitor.id)}
            >
              <span className="displays-monitor__picture" aria-hidden="true">
                {item && <Thumbnail item={item} hideFallback />}
              </span>
              <span className="displays-monitor__text">
                <span className="displays-monitor__name">{monitor.name}</span>
                <span className="displays-monitor__badges">
                  {facts.primary && <span className="displays-badge">{labels.primaryTag}</span>}
                  {facts.hdr && (
                    <span className="displays-badge displays-badge--hdr">
                      {facts.hdr === "active" ? labels.hdrActive : labels.hdrSupported}
                    </span>
                  )}
                </span>
                <span className="displays-monitor__line">{facts.line}</span>
              </span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
