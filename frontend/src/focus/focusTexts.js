// The Focus Mode page speaks Chinese in both locales.

export const focusTexts = Object.freeze({
  start: "开始专注",
  pause: "暂停专注",
  reset: "重置",
  minutes: (n) => `${n} 分钟`,
  breakChip: "5 分钟小憩",
  background: (title) => `背景：${title}`,
  backgroundLabel: "背景",
  lengthLabel: "专注时长",
  enterFullscreen: "全屏沉浸屏保",
  exitFullscreen: "退出屏保",
  finishedToast: "专注时间到！休息一下眼睛吧",
  timerLabel: "专注计时",
});
