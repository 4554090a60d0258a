import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { makeSandbox } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

let sandbox;
let session;

before(async () => {
  sandbox = makeSandbox("backup");
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

test("a configuration backup restores a setting changed after it was taken", async () => {
  const backupPath = path.join(sandbox.files, "lumiframe-backup.json");
  const seen = await session.execute(
    `const [backupPath] = arguments;
     const invoke = window.__LF_HOST__.invoke;
     const config = await invoke("get_config", {});
     config.settings.fpsLimit = 24;
     await invoke("save_config", { config });
     const exported = await invoke("export_config_backup", { outPath: backupPath });
     const changed = await invoke("get_config", {});
     changed.settings.fpsLimit = 144;
     await invoke("save_config", { config: changed });
     const before = (await invoke("get_config", {})).settings.fpsLimit;
     const imported = await invoke("import_config_backup", { inPath: backupPath });
     const after = await invoke("get_config", {});
     return { exported, before, importedFps: imported.settings.fpsLimit,
              afterFps: after.settings.fpsLimit,
              libraryKept: after.wallpapers.length === changed.wallpapers.length };`,
    backupPath,
  );
  assert.deepEqual(seen, {
    exported: null,
    before: 144,
    importedFps: 24,
    afterFps: 24,
    libraryKept: true,
  });
  const backup = JSON.parse(fs.readFileSync(backupPath, "utf8"));
  assert.equal(backup.version, 1);
  assert.equal(backup.settings.fpsLimit, 24);
  assert.match(backup.exportedAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$/);
});

test("a backup that cannot be read is refused with its text", async () => {
  const missing = path.join(sandbox.files, "missing.json");
  const outcome = await session.execute(
    `return window.__LF_HOST__.invoke("import_config_backup", { inPath: arguments[0] })
       .then((value) => ({ resolved: value }), (error) => ({ rejected: String(error) }));`,
    missing,
  );
  assert.ok(outcome.rejected?.startsWith("读取备份文件失败: "), JSON.stringify(outcome));
});
