// Texts of the Library view outside the locale tables: labels and toasts. Toasts that exist
// only in Chinese are shown in both languages; labels have an English text of their own.

const quoted = (text) => `"${text}"`;

export const SORT_KEYS = Object.freeze(["newest", "recent", "resolution", "favorite", "title"]);

const SORT_LABELS = {
  newest: ["默认排序", "Default Order"],
  recent: ["最近使用", "Recently Used"],
  resolution: ["分辨率优先", "Resolution"],
  favorite: ["收藏优先", "Favorites First"],
  title: ["按名称排序", "By Title"],
};

export function libraryLabels(english) {
  const pick = (zh, en) => (english ? en : zh);
  return {
    sortLabel: pick("排序方式", "Sort"),
    sortOptions: SORT_KEYS.map((key) => ({ key, label: pick(...SORT_LABELS[key]) })),
    batchOn: pick("批量管理", "Batch Edit"),
    batchOff: pick("退出批量", "Exit Batch"),
    folderAll: pick("全部", "All"),
    folderUnsorted: pick("未归类", "Unsorted"),
    folderDelete: pick("删除文件夹", "Delete folder"),
    folderNamePlaceholder: pick("新建文件夹名...", "New folder..."),
    folderCreate: pick("新建分组", "Folder"),
    selected: (n) => pick(`已选 ${n} 项`, `${n} selected`),
    selectAll: pick("全选当前", "Select Shown"),
    selectNone: pick("取消全选", "Clear Selection"),
    batchFavourite: pick("批量收藏", "Favorite"),
    batchFolder: pick("归类到文件夹...", "Move to folder..."),
    batchPlaylist: pick("加入播放列表...", "Add to playlist..."),
    batchTagPlaceholder: pick("添加标签...", "Add tag..."),
    batchTag: pick("打标签", "Tag"),
    batchRemove: pick("批量移除", "Remove"),
    inUse: pick("使用中", "In Use"),
    favourite: pick("收藏", "Favorite"),
    variants: (labels) => pick(`含 ${labels.join("/")} 优化版`, `${labels.join("/")} smooth copy`),
    share: pick("局域网扫码推送到手机", "Send to Phone via LAN QR"),
    adjust: pick("画面调色、构图与倍速", "Color, framing and speed"),
    webAddress: pick("网页链接", "Web URL"),
    catalogLoading: pick("正在加载云端精选壁纸库…", "Loading curated online wallpapers..."),
  };
}

// Toast texts; `english` picks the English text where there is one.
export function libraryToasts(english) {
  const pick = (zh, en) => (english ? en : zh);
  return {
    applied: (title) => `已应用「${title}」`,
    packageImported: (title) => `已导入壁纸包「${title}」`,
    browserImport: "请在客户端中导入本地视频或图片",
    scanned: (n) =>
      n > 0
        ? pick(`扫描同步完成：发现并导入 ${n} 个新壁纸`, `Synced ${n} new wallpaper(s) from folder`)
        : pick("当前壁纸目录已同步，暂无新增文件", "Wallpaper folder is already up to date"),
    exported: (title) => `已导出「${title}.lfp」`,
    optimised: (title) => `已为「${title}」生成流畅播放版本`,
    removed: "已从壁纸库移除",
    folderCreated: (name) => pick(`已新建文件夹「${name}」`, `Created folder ${quoted(name)}`),
    folderDeleted: pick("已删除文件夹（壁纸文件不受影响）", "Folder removed (wallpapers kept)"),
    addedToFolder: (n, name) => pick(`已将 ${n} 张壁纸归类到「${name}」`, `Added ${n} wallpaper(s) to ${quoted(name)}`),
    batchFavourite: (n) => `已批量收藏 ${n} 项壁纸`,
    addedToPlaylist: (n, name) => `已将 ${n} 项壁纸加入「${name || "播放列表"}」`,
    tagged: (n, tag) => `已为 ${n} 项壁纸添加标签 #${tag}`,
    builtinRefused: "内置壁纸不可移除，请选择本地导入或自定义作品",
    batchRemoved: (n) => `已移除 ${n} 项壁纸`,
    catalogInstalled: (title) => pick(`已将「${title}」添加到本地壁纸库`, `Added ${quoted(title)} to your library`),
    linkCopied: pick("已复制局域网下载链接", "LAN link copied"),
    webImported: pick("已导入网页链接壁纸", "Web URL wallpaper added"),
    noSnapshot: "当前壁纸画面暂不支持直接截帧",
    snapshotSaved: "已保存高清快照 PNG",
    snapshotDownloaded: "已下载高清快照 PNG",
  };
}
