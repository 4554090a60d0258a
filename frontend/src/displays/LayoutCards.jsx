import { Columns2, Copy, GalleryHorizontal } from "lucide-react";
import { LAYOUTS } from "./logic/layouts.js";

const CARDS = {
  clone: { icon: Copy, title: "cloneTitle", desc: "cloneDesc" },
  perMonitor: { icon: Columns2, title: "perMonitorTitle", desc: "perMonitorDesc" },
  span: { icon: GalleryHorizontal, title: "spanTitle", desc: "spanDesc" },
};

export default function LayoutCards({ labels, layout, onChoose }) {
  return (
    <div className="displays-layouts" role="radiogroup" aria-label={labels.layoutLabel}>
      {LAYOUTS.map((key) => {
        const { icon: Icon, title, desc } = CARDS[key];
        return (
          <button
            key={key}
            type="button"
            role="radio"
            className="displays-layout"
            data-layout={key}
            aria-checked={layout === key}
            onClick={() => onChoose(key)}
          >
            <Icon size={20} aria-hidden="true" />
            <span className="displays-layout__title">{labels[title]}</span>
            <span className="displays-layout__desc">{labels[desc]}</span>
          </button>
        );
      })}
    </div>
  );
}
