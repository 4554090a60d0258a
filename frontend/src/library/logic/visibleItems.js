// Which library items the view shows, and in what order.

export const ALL_FOLDERS = "__all__";
export const UNSORTED = "__unsorted__";

const titleCollator = new Intl.Collator("zh-CN");

// Ids of the items some folder holds.
export function idsInSomeFolder(folders = []) {
  return new Set(folders.flatMap((folder) => folder.wallpaperIds ?? []));
}

// Ids the configuration assigns plus those the engine reports on a monitor.
export function idsInUse(config, status) {
  const ids = new Set((config?.assignments ?? []).map((assignment) => assignment.wallpaperId));
  for (const monitor of status?.monitors ?? []) {
    if (monitor.wallpaperId) ids.add(monitor.wallpaperId);
  }
  return ids;
}

function searchText(item) {
  return `${item.title ?? ""} ${(item.tags ?? []).join(" ")} ${item.codec ?? ""}`.toLowerCase();
}

function isShown(item, { query, kindFilter, folderFilter, folderIds, unsortedExcluded }) {
  if (folderFilter === UNSORTED && unsortedExcluded.has(item.id)) return false;
  if (folderIds && !folderIds.has(item.id)) return false;
  if (kindFilter === "favorite" && !item.favorite) return false;
  if (kindFilter !== "all" && kindFilter !== "favorite" && item.kind !== kindFilter) return false;
  return !query || searchText(item).includes(query);
}

const pixels = (item) => (Number(item.width) || 0) * (Number(item.height) || 0);

function byRecent(a, b) {
  const left = a.lastUsedAt ?? "";
  const right = b.lastUsedAt ?? "";
  if (!left || !right) return left ? -1 : right ? 1 : 0;
  return left < right ? 1 : left > right ? -1 : 0;
}

const ORDERS = {
  newest: null,
  recent: byRecent,
  resolution: (a, b) => pixels(b) - pixels(a),
  title: (a, b) => titleCollator.compare(a.title ?? "", b.title ?? ""),
  favorite: (a, b) => Number(Boolean(b.favorite)) - Number(Boolean(a.favorite)),
};

// `filters`: { search, kindFilter, folderFilter, sort }. A folder filter naming no folder
// shows nothing, as an empty folder does.
export function visibleItems(items = [], folders = [], filters) {
  const { search = "", kindFilter = "all", folderFilter = ALL_FOLDERS, sort = "newest" } = filters;
  const chosen =
    folderFilter === ALL_FOLDERS || folderFilter === UNSORTED
      ? null
      : new Set(folders.find((folder) => folder.id === folderFilter)?.wallpaperIds ?? []);
  const context = {
    query: search.trim().toLowerCase(),
    kindFilter,
    folderFilter,
    folderIds: chosen,
    unsortedExcluded: folderFilter === UNSORTED ? idsInSomeFolder(folders) : null,
  };
  const shown = items.filter((item) => isShown(item, context));
  const order = ORDERS[sort];
  return order ? shown.sort(order) : shown;
}
