export default function Section({ id, title, desc, children }) {
  return (
    <section className="settings-section" data-section={id} aria-label={title || undefined}>
      {title && <h3 className="settings-section__title">{title}</h3>}
      {desc && <p className="settings-section__desc">{desc}</p>}
      <div className="settings-section__body">{children}</div>
    </section>
  );
}
