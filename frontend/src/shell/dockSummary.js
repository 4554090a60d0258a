import { pauseResumeText } from "./pauseOptions.js";

// What the engine dock shows for a status (null: the engine cannot be asked).
export function dockSummary(status, texts, english, nowMs) {
  if (!status) {
    return {
      tone: "stopped",
      label: texts.status.standby,
      pills: [],
      main: { kind: "start", label: "启动", icon: "play" },
    };
  }
  const pills = [];
  if (status.activeRule) pills.push({ kind: "rule", text: status.activeRule });
  if (status.paused && status.pausedUntilMs != null) {
    const resume = pauseResumeText(status.pausedUntilMs, nowMs, english);
    if (resume) pills.push({ kind: "resume", text: resume });
  }
  if (status.policyNote) pills.push({ kind: "policy", text: status.policyNote });
  return status.paused
    ? {
        tone: "paused",
        label: texts.status.paused,
        pills,
        main: { kind: "resume", label: texts.status.resumeAction, icon: "play" },
      }
    : {
        tone: "running",
        label: texts.status.running,
        pills,
        main: { kind: "pause", label: texts.status.pauseAction, icon: "pause" },
      };
}
