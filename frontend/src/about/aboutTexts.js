// Texts of the About page, the update card and the update toast as [Chinese, English] pairs.

const TEXTS = {
  cardTitle: ["软件更新与完整性校验", "Software Updates"],
  currentVersion: ["当前版本 v{version}", "Current version v{version}"],
  channelBeta: ["Beta 灰度通道", "Beta Channel"],
  channelStable: ["正式稳定通道", "Stable Channel"],
  channelLabel: ["更新通道", "Release channel"],
  optionStable: ["正式稳定版", "Stable"],
  optionBeta: ["Beta 灰度版", "Beta (Early)"],
  check: ["检查更新", "Check for Updates"],
  checking: ["正在检查…", "Checking..."],
  upToDate: ["已经是最新版本 v{version}", "You are up to date (v{version})."],
  newVersion: ["发现新版本 v{version}", "New Version Available: v{version}"],
  published: ["发布于 ", "Published "],
  signed: [" · Ed25519 官方签名已验真", " · Ed25519 Signed"],
  verified: [
    "SHA-256 校验通过（{digest}…），已为您启动安装程序：{file}",
    "SHA-256 verified ({digest}…) — installer launched from {file}",
  ],
  install: ["安全校验并安装", "Verify & Install"],
  installing: ["正在下载并校验 SHA-256…", "Downloading & Verifying SHA-256..."],
  download: ["下载安装包", "Download Installer"],
  releasePage: ["打开发布页面", "Release Page"],
  notesShow: ["查看更新说明", "Release Notes"],
  notesHide: ["收起更新说明", "Hide Notes"],
  integrityNote: [
    "安装程序运行前会先验证 Ed25519 官方签名的发布清单，再核对安装包的 SHA-256 摘要；升级会保留您的壁纸库与自动切换规则。",
    "Before the installer runs, its SHA-256 digest is checked against the release manifest signed with the official Ed25519 key; your library and schedules are preserved.",
  ],
  autoCheck: ["启动时自动检查更新", "Automatically check for updates at startup"],
  capability: ["能力项", "Capability"],
  harmony: ["鸿蒙 NEXT", "HarmonyOS"],
  matrixNote: [
    "各平台共用同一套壁纸库、创作工坊与自动切换方案；差异主要在系统集成能力，以下为各平台的支持情况。",
    "Every platform shares the same library, studio and automation; they differ in how deeply they integrate with the system, as the table shows.",
  ],
  privacyPolicy: ["隐私政策", "Privacy Policy"],
  eulaLabel: ["用户许可协议", "End-user license agreement"],
  toastTitle: ["Lumiframe v{version} 已发布", "Lumiframe v{version} is out"],
  toastCurrent: ["当前版本 v{version}", "Current v{version}"],
  toastClose: ["关闭更新提示", "Close"],
  toastUpdate: ["前往校验升级", "Verify & Update"],
  toastSkip: ["跳过此版", "Skip"],
};

// The text for `key` in the chosen language, with each "{name}" replaced from `values`.
export function aboutText(key, english, values = {}) {
  const [chinese, inEnglish] = TEXTS[key];
  const text = english ? inEnglish : chinese;
  return text.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}
