// The Automation view's texts that the locale tables do not hold, as [Chinese, English] pairs.

const PAIRS = {
  noWallpaper: ["未选择壁纸", "No wallpaper chosen"],
  currentWallpaper: ["（当前壁纸：{title}）", " (current wallpaper: {title})"],
  forecastTitle: ["未来 7 天自动切换预告", "Next 7 Days of Automation"],
  forecastHint: [
    "点击任意一天卡片即可直接修改该日壁纸、按周循环或指定日期规则",
    "Click any day card to change that day's wallpaper, a weekly rule or a dated rule",
  ],
  today: ["今天", "Today"],
  tomorrow: ["明天", "Tomorrow"],
  weekdayLabel: ["周{x}", "{x}"],
  dailyWallpaper: ["日常壁纸", "Everyday wallpaper"],
  cardTooltip: [
    "点击修改 {m}月{d}日（周{x}）自动切换壁纸 · 当前：{title}",
    "Click to change the wallpaper of {m}/{d} ({x}) · now: {title}",
  ],
  cardAria: ["编辑 {label} {m}/{d} 自动切换壁纸", "Edit {label} {m}/{d} automation wallpaper"],
  tplWeekend: ["周末放松模式", "Weekend Unwind"],
  tplWeekendDesc: ["周六、周日全天切换轻松氛围壁纸", "A relaxed wallpaper all day on Saturday and Sunday"],
  tplWorkday: ["工作日专注", "Workday Focus"],
  tplWorkdayDesc: ["周一至周五 09:00–18:00 保持高效桌面", "A focused desktop Monday to Friday, 09:00–18:00"],
  enableRule: ["启用规则", "Enable rule"],
  moveUp: ["上移优先级", "Raise priority"],
  moveDown: ["下移优先级", "Lower priority"],
  edit: ["编辑", "Edit"],
  deleteRule: ["删除规则", "Delete rule"],
  ruleSaved: ["已保存自动切换规则「{name}」", "Saved automation rule “{name}”"],
  ruleDeleted: ["已删除自动切换规则", "Automation rule deleted"],
  ruleEditorTitle: ["编辑自动切换规则", "Edit Automation Rule"],
  ruleNamePlaceholder: ["例如：我的生日、星期四专属壁纸", "e.g. My birthday, Thursday wallpaper"],
  kindAnnualDate: ["每年纪念日/生日", "Yearly date / birthday"],
  kindWeekdays: ["按星期", "By weekday"],
  kindMonthlyDay: ["每月固定日", "Day of month"],
  kindExactDate: ["指定某天", "One date"],
  holidayPresets: ["常用节日一键填入", "Fill in a holiday"],
  holidayChip: ["{name}（{m}/{d}）", "{name} ({m}/{d})"],
  month: ["月份", "Month"],
  monthOption: ["{n} 月", "Month {n}"],
  dayOfMonth: ["日期", "Day"],
  dayOption: ["{n} 日", "Day {n}"],
  pickDate: ["选择日期", "Date"],
  monthlyDayLabel: ["每月几号", "Day of every month"],
  monthlyOption: ["每月 {n} 日", "Day {n} of every month"],
  pickWeekdays: ["选择星期（可多选）", "Weekdays (pick several)"],
  startTime: ["开始时间", "Start"],
  endTime: ["结束时间", "End"],
  currentPhase: ["当前时段：", "Current phase: "],
  dawnAt: ["黎明 ", "Dawn "],
  sunriseAt: ["日出 ", "Sunrise "],
  sunsetAt: ["日落 ", "Sunset "],
  duskAt: ["入夜 ", "Nightfall "],
  rotateOnStartup: ["开机 / 启动软件时自动换一张壁纸", "New wallpaper at login or when the app starts"],
  rotateOnStartupDesc: [
    "每次登录系统或启动 Lumiframe 时自动前进至下一张壁纸。",
    "Moves to the next wallpaper each time you log in or start Lumiframe.",
  ],
  rotateOnUnlock: ["每次锁屏解锁 / 唤醒屏幕后自动换一张", "New wallpaper after unlocking or waking the screen"],
  rotateOnUnlockDesc: [
    "离开电脑锁屏或息屏回来，自动呈现一张全新的动态壁纸（Windows）。",
    "Come back from a locked or sleeping screen to a fresh live wallpaper (Windows).",
  ],
  playlistCount: ["（{n} 张壁纸）", " ({n} wallpapers)"],
  deletePlaylist: ["删除", "Delete"],
  playlistCreated: ["已创建播放列表「{name}」", "Created playlist “{name}”"],
  interval60: ["每 1 分钟", "Every minute"],
  interval300: ["每 5 分钟", "Every 5 minutes"],
  interval900: ["每 15 分钟", "Every 15 minutes"],
  interval1800: ["每 30 分钟", "Every 30 minutes"],
  interval3600: ["每 1 小时", "Every hour"],
  interval14400: ["每 4 小时", "Every 4 hours"],
  dayEditorTitle: ["编辑排期 · {m}月{d}日（周{x}）", "Edit Schedule · {m}/{d} ({x})"],
  closeDialog: ["关闭弹窗", "Close"],
  statusMatched: ["当前命中规则：{name}（{summary}）", "Matched rule: {name} ({summary})"],
  statusControlled: [
    "当前受「{label}」控制，保存后将按更高优先级覆盖该日壁纸",
    "Now decided by “{label}”; saving overrides this day's wallpaper with a higher priority",
  ],
  statusDaily: [
    "当前使用日常壁纸，选择目标壁纸即可为这一天自动切换",
    "The everyday wallpaper plays; choose a wallpaper to switch on this day",
  ],
  splitQuestion: ["该日属于多天循环规则，选择修改范围", "This day belongs to a multi-day rule; choose what to change"],
  splitSingle: ["仅修改周{x}（自动拆分）", "Only {x} (split off)"],
  splitWhole: ["修改整条规则「{name}」", "The whole rule “{name}”"],
  scopeTitle: ["生效方式", "Applies"],
  scopeWeekday: ["每周{x}循环", "Every {x}"],
  scopeExactDate: ["仅 {m}/{d} 当天", "Only on {m}/{d}"],
  scopeAnnualDate: ["每年 {m}/{d}", "Every year on {m}/{d}"],
  chosen: ["已选：{title}", "Chosen: {title}"],
  searchWallpapers: ["搜索壁纸名称或标签...", "Search wallpaper titles or tags..."],
  noMatches: ["没有匹配的壁纸", "No matching wallpapers"],
  restoreDaily: ["恢复日常壁纸", "Restore everyday wallpaper"],
  fullEditor: ["完整规则编辑", "Full rule editor"],
  saveAndApply: ["保存并生效", "Save and apply"],
  daySaved: ["已更新 {m}/{d} 排期「{name}」", "Updated the schedule of {m}/{d}: “{name}”"],
  dayRestored: ["已将 {m}/{d} 恢复为日常壁纸", "{m}/{d} is back to the everyday wallpaper"],
};

const WEEKDAYS = {
  zh: ["一", "二", "三", "四", "五", "六", "日"],
  en: ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
};

// Replaces every {name} by values[name], or by nothing when the key is absent.
export function fill(text, values = {}) {
  return text.replace(/\{(\w+)\}/g, (_, key) => (key in values ? String(values[key]) : ""));
}

// The texts of one language, and the weekday's short name: 一 … 日, or Mon … Sun.
export function automationTexts(english) {
  const index = english ? 1 : 0;
  const texts = Object.fromEntries(Object.entries(PAIRS).map(([key, pair]) => [key, pair[index]]));
  const names = english ? WEEKDAYS.en : WEEKDAYS.zh;
  texts.weekday = (weekday) => names[weekday - 1] ?? String(weekday);
  return texts;
}
