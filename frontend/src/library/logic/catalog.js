// Entries of the online catalogue as the view shows and installs them.

// The texts of an entry in the interface language, English falling back to Chinese.
export function catalogEntryTexts(entry, english) {
  const pick = (zh, en) => String((english && entry?.[en]) || entry?.[zh] || "");
  return { title: pick("title", "titleEn"), description: pick("description", "descriptionEn") };
}

// The argument of saveCreativeWallpaper that adds the entry to the library.
export function catalogInstallInput(entry, english) {
  return {
    id: entry.id,
    title: catalogEntryTexts(entry, english).title,
    kind: entry.kind,
    tags: Array.isArray(entry.tags) ? [...entry.tags] : [],
    shader: entry.shader ?? null,
    scene: entry.scene ?? null,
  };
}

// The reply's entries; anything else counts as none.
export function catalogEntries(reply) {
  return Array.isArray(reply?.items) ? reply.items : [];
}
