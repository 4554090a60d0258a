// The frame of a view; views without a body yet show an empty one.
export default function ViewFrame({ view, title, children }) {
  return (
    <section className="shell-view" data-view={view} aria-label={title}>
      <div className="shell-view__body">{children}</div>
    </section>
  );
}
