import { Download, Upload } from "lucide-react";
import { useRef } from "react";
import Section from "./Section.jsx";

// Export and import of the configuration; in the browser the import reads a chosen file.
export default function BackupSection({ s, desktop, actions }) {
  const input = useRef(null);
  const importBackup = () => {
    if (desktop) {
      actions.importBackup();
      return;
    }
    input.current.value = "";
    input.current.click();
  };
  const onFile = async (event) => {
    const file = event.target.files?.[0];
    if (!file) return;
    actions.importBackupText(await file.text());
  };
  return (
    <Section id="backup" title={s.backupTitle} desc={s.backupDesc}>
      <div className="settings-buttons">
        <button type="button" className="shell-button" data-action="exportBackup" onClick={actions.exportBackup}>
          <Download size={15} aria-hidden="true" />
          {s.exportBackupBtn}
        </button>
        <button type="button" className="shell-button" data-action="importBackup" onClick={importBackup}>
          <Upload size={15} aria-hidden="true" />
          {s.importBackupBtn}
        </button>
        {!desktop && (
          <input
            ref={input}
            type="file"
            accept=".json,application/json"
            hidden
            data-field="backupFile"
            onChange={onFile}
          />
        )}
      </div>
    </Section>
  );
}
