import { formatBytes } from "../model/formatters.js";
import SettingRow from "./SettingRow.jsx";

export default function CrashReports({ s, labels, logs, actions }) {
  return (
    <div className="settings-crash">
      <SettingRow label={labels.counted(s.crashLogsLabel, logs.length)} desc={s.crashLogsDesc} setting="crashLogs">
        <div className="settings-buttons">
          <button
            type="button"
            className="shell-button"
            data-action="refreshCrashLogs"
            onClick={actions.refreshCrashLogs}
          >
            {labels.crashRefresh}
          </button>
          {logs.length > 0 && (
            <button
              type="button"
              className="shell-button"
              data-action="clearCrashLogs"
              onClick={actions.clearCrashLogs}
            >
              {labels.crashClear}
            </button>
          )}
        </div>
      </SettingRow>
      {logs.length > 0 && (
        <ul className="settings-crash__list">
          {logs.map((log) => (
            <li key={log.path || log.fileName}>
              <code>{log.fileName}</code>
              <span>{formatBytes(log.sizeBytes ?? 0)}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
