// The application rules panel's texts as [Chinese, English] pairs.

export const appRulesTexts = Object.freeze({
  heading: ["应用程序规则（Windows）", "Application Rules (Windows)"],
  description: [
    "指定的程序在前台或正在运行时，自动暂停壁纸或只关掉壁纸声音。适合打游戏、剪视频、开会时把性能和声音让给正在用的软件。",
    "When a chosen program is in front or running, pause the wallpaper or just silence it, so games, editors and meetings get the GPU and the sound.",
  ],
  empty: [
    "还没有规则。在下方输入程序名，或从正在运行的程序里选。",
    "No rules yet. Type a program name below or pick from running programs.",
  ],
  programName: ["程序名", "Program name"],
  when: ["触发条件", "When"],
  foreground: ["在前台使用时", "While in front"],
  running: ["只要在运行", "While running"],
  action: ["执行动作", "Action"],
  pause: ["暂停壁纸", "Pause wallpaper"],
  mute: ["静音壁纸", "Mute wallpaper"],
  keepRunning: ["白名单（保持运行）", "Whitelist (keep running)"],
  enabled: ["已启用", "Enabled"],
  disabled: ["已停用", "Disabled"],
  delete: ["删除规则", "Delete rule"],
  placeholder: ["程序名，例如 game.exe", "Program name, e.g. game.exe"],
  add: ["添加", "Add"],
  pick: ["从正在运行的程序中选", "Pick a running program"],
  refresh: ["刷新列表", "Refresh list"],
  noPrograms: [
    "没有找到带窗口的程序。先打开要加规则的程序，再点刷新。",
    "No windowed programs found. Open the program first, then refresh.",
  ],
  added: ["（已添加）", " (added)"],
  note: [
    "新规则默认“在前台使用时暂停壁纸”，可在上面改。规则大约 1 秒内生效，程序关闭后壁纸自动恢复。",
    "New rules default to “pause while in front”; change it above. Rules apply within about a second and undo themselves when the program closes.",
  ],
});

export function appRulesText(key, english) {
  const [chinese, inEnglish] = appRulesTexts[key];
  return english ? inEnglish : chinese;
}
