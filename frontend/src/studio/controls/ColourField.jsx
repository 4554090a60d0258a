import { useState } from "react";

const HEX = /^#[0-9a-f]{6}$/i;

// A labelled colour: the picker and its hex text, which takes a typed "#rrggbb" as well.
export default function ColourField({ label, value, field, onChange }) {
  const [draft, setDraft] = useState(null);
  const typed = (text) => {
    setDraft(text);
    if (HEX.test(text)) onChange(text.toLowerCase());
  };
  return (
    <div className="studio-colour">
      <input
        type="color"
        value={value}
        aria-label={label}
        data-field={field}
        onChange={(event) => {
          setDraft(null);
          onChange(event.target.value);
        }}
      />
      <span className="studio-colour__label">{label}</span>
      <input
        type="text"
        className="studio-colour__hex"
        value={draft ?? value}
        maxLength={7}
        spellCheck={false}
        aria-label={`${label} (hex)`}
        data-field={`${field}-hex`}
        onChange={(event) => typed(event.target.value.trim())}
        onBlur={() => setDraft(null)}
      />
    </div>
  );
}
