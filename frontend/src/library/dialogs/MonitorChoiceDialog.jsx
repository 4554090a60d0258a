import { Monitor, MonitorSmartphone } from "lucide-react";
import { useId } from "react";
import DialogFrame from "./DialogFrame.jsx";
import { fillTemplate, pick } from "./dialogTexts.js";
import "./dialogs.css";

const TEXTS = {
  title: ["选择要应用的显示器", "Choose a Display"],
  prompt: ["将「{title}」设为以下屏幕的壁纸：", 'Set "{title}" as the wallpaper of:'],
  all: ["全部显示器", "All Displays"],
  monitor: ["{name}（{w}×{h}）", "{name} ({w}×{h})"],
};

// Asks which monitor gets the item: "*" for all of them, else a monitor's id.
export default function MonitorChoiceDialog({ english, item, monitors = [], onChoose, onClose }) {
  const titleId = useId();
  const text = (key) => pick(english, TEXTS[key]);
  return (
    <DialogFrame className="lib-dialog lib-dialog--monitors" labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId} className="lib-dialog__title">
        {text("title")}
      </h2>
      <p className="lib-dialog__text">{fillTemplate(text("prompt"), { title: item?.title ?? "" })}</p>
      <div className="lib-dialog__choices">
        <button
          type="button"
          className="lib-dialog__choice is-all"
          data-action="all-monitors"
          onClick={() => onChoose("*")}
        >
          <MonitorSmartphone size={16} aria-hidden="true" />
          <span>{text("all")}</span>
        </button>
        {monitors.map((monitor) => (
          <button
            key={monitor.id}
            type="button"
            className="lib-dialog__choice"
            data-action="monitor"
            data-monitor-id={monitor.id}
            onClick={() => onChoose(monitor.id)}
          >
            <Monitor size={16} aria-hidden="true" />
            <span>
              {fillTemplate(text("monitor"), { name: monitor.name || monitor.id, w: monitor.w, h: monitor.h })}
            </span>
          </button>
        ))}
      </div>
    </DialogFrame>
  );
}
