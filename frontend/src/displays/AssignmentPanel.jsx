import { fitLabels } from "../locale/localeStore.js";
import { resolutionLabel } from "../model/formatters.js";
import { currentAssignment } from "./logic/layouts.js";

const FITS = ["cover", "contain", "stretch", "center"];

// The wallpaper and fit of the current assignment.
export default function AssignmentPanel({ labels, english, config, monitors, selected, actions }) {
  const perMonitor = config.layout === "perMonitor";
  const monitorName = monitors.find((monitor) => monitor.id === selected)?.name;
  const title = perMonitor ? labels.panelSelected(monitorName || labels.primaryFallback) : labels.panelShared;
  const assignment = currentAssignment(config, selected);
  const fits = fitLabels(english ? "en" : "zh");
  return (
    <section className="displays-panel displays-assignment" aria-labelledby="displays-assignment-title">
      <h3 id="displays-assignment-title" className="displays-panel__title">
        {title}
      </h3>
      <div className="displays-assignment__fields">
        <label className="displays-field">
          <span>{labels.assignedWallpaper}</span>
          <select
            className="displays-select"
            data-field="wallpaper"
            value={assignment?.wallpaperId ?? ""}
            onChange={(event) => actions.chooseWallpaper(event.target.value)}
          >
            <option value="">{labels.chooseWallpaper}</option>
            {(config.wallpapers ?? []).map((item) => (
              <option key={item.id} value={item.id}>
                {`${item.title}（${resolutionLabel(item.width, item.height)}）`}
              </option>
            ))}
          </select>
        </label>
        <label className="displays-field">
          <span>{labels.fitLabel}</span>
          <select
            className="displays-select"
            data-field="fit"
            value={assignment?.fit ?? "cover"}
            onChange={(event) => actions.chooseFit(event.target.value)}
          >
            {FITS.map((fit) => (
              <option key={fit} value={fit}>
                {fits[fit]}
              </option>
            ))}
          </select>
        </label>
      </div>
    </section>
  );
}
