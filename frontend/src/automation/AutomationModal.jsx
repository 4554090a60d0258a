import { useEffect, useRef } from "react";

// A modal over a backdrop: a click that starts and ends on the backdrop, or Escape, closes it.
export default function AutomationModal({ className = "", labelledBy, onClose, children }) {
  const panelRef = useRef(null);
  const pressedInside = useRef(false);

  useEffect(() => {
    panelRef.current?.focus({ preventScroll: true });
  }, []);

  const onBackdropClick = (event) => {
    const outside = event.target === event.currentTarget && !pressedInside.current;
    pressedInside.current = false;
    if (outside) onClose();
  };
  const onKeyDown = (event) => {
    if (event.key !== "Escape" || event.nativeEvent.isComposing) return;
    event.stopPropagation();
    onClose();
  };

  return (
    <div className="auto-modal-backdrop" data-action="modal-backdrop" onClick={onBackdropClick} onKeyDown={onKeyDown}>
      <div
        ref={panelRef}
        className={`auto-modal ${className}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
        onMouseDown={() => {
          pressedInside.current = true;
        }}
      >
        {children}
      </div>
    </div>
  );
}
