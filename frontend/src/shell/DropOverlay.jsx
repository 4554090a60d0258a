import { Import } from "lucide-react";

export default function DropOverlay({ texts }) {
  return (
    <div className="shell-drop-overlay" aria-live="polite">
      <Import size={42} aria-hidden="true" />
      <p>{texts.library.dragHint}</p>
    </div>
  );
}
