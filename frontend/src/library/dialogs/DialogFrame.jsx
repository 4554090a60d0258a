import { useEffect, useRef } from "react";

// A modal panel over a scrim. A click that starts and ends on the scrim, or Escape, calls onClose;
// focus moves into the panel while it is shown and returns where it was afterwards.
export default function DialogFrame({
  className,
  labelledBy,
  label,
  onClose,
  scrimClassName = "lib-dialog-scrim",
  children,
}) {
  const panelRef = useRef(null);
  const pressedInside = useRef(false);

  useEffect(() => {
    const previous = document.activeElement;
    const panel = panelRef.current;
    if (panel && !panel.contains(document.activeElement)) panel.focus({ preventScroll: true });
    return () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus({ preventScroll: true });
    };
  }, []);

  const onScrimClick = (event) => {
    const outside = event.target === event.currentTarget && !pressedInside.current;
    pressedInside.current = false;
    if (outside) onClose?.();
  };

  const onKeyDown = (event) => {
    if (event.key !== "Escape" || event.nativeEvent.isComposing) return;
    event.stopPropagation();
    onClose?.();
  };

  return (
    <div className={scrimClassName} onClick={onScrimClick} onKeyDown={onKeyDown}>
      <div
        ref={panelRef}
        className={className}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-label={labelledBy ? undefined : label}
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
