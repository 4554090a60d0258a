// Texts carried as [Chinese, English] pairs.

export function pick(english, [chinese, inEnglish]) {
  return english ? inEnglish : chinese;
}

// Replaces every {name} by values[name], or by nothing when the key is absent.
export function fillTemplate(text, values) {
  return text.replace(/\{(\w+)\}/g, (_, key) => (key in values ? String(values[key]) : ""));
}
