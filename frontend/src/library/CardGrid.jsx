import { useEffect, useRef, useState } from "react";

export const PAGE_SIZE = 60;

const canObserve = () => typeof IntersectionObserver !== "undefined";

// The cards in pages: the first PAGE_SIZE, then another page whenever the end of the grid comes
// near the viewport. Mount it with a new key to start again from the first page.
export default function CardGrid({ items, className, renderCard }) {
  const [count, setCount] = useState(PAGE_SIZE);
  const sentinel = useRef(null);
  const limit = canObserve() ? count : items.length;
  const more = items.length > limit;

  useEffect(() => {
    const node = sentinel.current;
    if (!more || !node) return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setCount((current) => current + PAGE_SIZE);
      },
      { rootMargin: "1200px 0px" },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [more, limit]);

  return (
    <>
      <div className={className}>{items.slice(0, limit).map(renderCard)}</div>
      {more && <div ref={sentinel} className="library-grid__more" aria-hidden="true" />}
    </>
  );
}
