// The tags field of the studio: one text, split into tags at commas and blanks.

export const DEFAULT_TAGS_TEXT = "原创, 动态";

export function parseTags(text) {
  return String(text ?? "")
    .split(/[,，\s]+/u)
    .map((part) => part.trim())
    .filter(Boolean);
}

// The field's text for the item to edit; a new work starts with the default tags.
export function tagsText(item) {
  if (!item) return DEFAULT_TAGS_TEXT;
  return (Array.isArray(item.tags) ? item.tags : []).join(", ");
}
