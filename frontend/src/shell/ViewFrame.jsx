// The frame of a view; the views fill their bodies in later.
export default function ViewFrame({ view, title }) {
  return (
    <section className="shell-view" data-view={view} aria-label={title}>
      <div className="shell-view__body" />
    </section>
  );
}
