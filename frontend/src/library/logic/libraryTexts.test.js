import { describe, expect, it } from "vitest";
import { libraryLabels, libraryToasts } from "./libraryTexts.js";

const zh = libraryToasts(false);
const en = libraryToasts(true);

describe("library toasts", () => {
  it.each([
    ["scan with new items", zh.scanned(3), "扫描同步完成：发现并导入 3 个新壁纸"],
    ["scan with new items", en.scanned(3), "Synced 3 new wallpaper(s) from folder"],
    ["scan without", zh.scanned(0), "当前壁纸目录已同步，暂无新增文件"],
    ["scan without", en.scanned(0), "Wallpaper folder is already up to date"],
    ["folder created", zh.folderCreated("旅行"), "已新建文件夹「旅行」"],
    ["folder created", en.folderCreated("Trips"), 'Created folder "Trips"'],
    ["folder deleted", zh.folderDeleted, "已删除文件夹（壁纸文件不受影响）"],
    ["folder deleted", en.folderDeleted, "Folder removed (wallpapers kept)"],
    ["added to folder", zh.addedToFolder(2, "旅行"), "已将 2 张壁纸归类到「旅行」"],
    ["added to folder", en.addedToFolder(2, "Trips"), 'Added 2 wallpaper(s) to "Trips"'],
    ["catalogue install", zh.catalogInstalled("极光"), "已将「极光」添加到本地壁纸库"],
    ["catalogue install", en.catalogInstalled("Aurora"), 'Added "Aurora" to your library'],
    ["link copied", en.linkCopied, "LAN link copied"],
    ["web import", zh.webImported, "已导入网页链接壁纸"],
    ["web import", en.webImported, "Web URL wallpaper added"],
    ["applied (Chinese only)", en.applied("海"), "已应用「海」"],
    ["playlist without a name", zh.addedToPlaylist(4, ""), "已将 4 项壁纸加入「播放列表」"],
    ["tagged", zh.tagged(2, "海"), "已为 2 项壁纸添加标签 #海"],
    ["exported", zh.exported("海"), "已导出「海.lfp」"],
  ])("%s: %j", (_name, text, expected) => {
    expect(text).toBe(expected);
  });
});

describe("library labels", () => {
  it("lists the five sorts in menu order", () => {
    expect(libraryLabels(false).sortOptions.map(({ key, label }) => `${key}:${label}`)).toEqual([
      "newest:默认排序",
      "recent:最近使用",
      "resolution:分辨率优先",
      "favorite:收藏优先",
      "title:按名称排序",
    ]);
    expect(libraryLabels(true).sortOptions.map(({ key }) => key)).toEqual([
      "newest",
      "recent",
      "resolution",
      "favorite",
      "title",
    ]);
  });

  it.each([
    [false, ["全部", "未归类", "新建文件夹名...", "新建分组", "归类到文件夹..."]],
    [true, ["All", "Unsorted", "New folder...", "Folder", "Move to folder..."]],
  ])("folder texts with english=%s", (english, texts) => {
    const labels = libraryLabels(english);
    expect([
      labels.folderAll,
      labels.folderUnsorted,
      labels.folderNamePlaceholder,
      labels.folderCreate,
      labels.batchFolder,
    ]).toEqual(texts);
  });

  it("joins variant labels with a slash", () => {
    expect(libraryLabels(false).variants(["1080P", "720P"])).toBe("含 1080P/720P 优化版");
  });
});
