// The Settings view of the real main window, driven by clicks and key presses through
// WebDriver: theme and language, autostart, backups through the GTK file chooser, and the
// library folder move.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { chooseFile, saveAs, waitForFileDialog } from "./lib/file_dialog.mjs";
import { colourShares, invoker, mainWindow, monitorRects, screenshot } from "./lib/playback.mjs";
import { artifactsDir, makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { pngImage } from "./lib/media.mjs";
import { startSession } from "./lib/webdriver.mjs";
import { geometry } from "./lib/x11.mjs";

let sandbox;
let session;
let invoke;

before(async () => {
  sandbox = makeSandbox("settings");
  session = await startSession(sandbox);
  invoke = invoker(session);
  await session.execute("localStorage.setItem('lumiframe.locale.v1', 'zh');");
  await session.reload();
  await clickWhenShown("button.shell-nav__item[data-view='settings']");
  await waitForElement(".settings-view");
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

const shown = (css) =>
  session.execute(
    `const node = document.querySelector(arguments[0]);
     return Boolean(node && node.getClientRects().length && !node.disabled);`,
    css,
  );

const waitForElement = (css, timeoutMs = 15000) => waitFor(() => shown(css), { timeoutMs, what: css });

async function clickWhenShown(css) {
  await waitForElement(css);
  await session.execute("arguments[0] && document.querySelector(arguments[0]).scrollIntoView({block: 'center'});", css);
  await session.click(css);
}

// Picks an entry of a menu as a user does: opens nothing, clicks the option.
async function chooseOption(selectCss, value) {
  await waitForElement(selectCss);
  await session.click(`${selectCss} option[value='${value}']`);
}

const textOf = (css) => session.execute("return document.querySelector(arguments[0])?.textContent ?? null;", css);
const toastText = () => textOf(".shell-toast");
const waitForToast = (text, timeoutMs = 15000) =>
  waitFor(async () => (await toastText()) === text, { timeoutMs, what: `the toast "${text}"` });
const settings = async () => (await invoke("get_config")).settings;

function keepScreenshot(name, png) {
  fs.writeFileSync(path.join(artifactsDir(), `settings-${name}.png`), png);
}

test("switching the theme and the language changes the whole window", async () => {
  keepScreenshot("before-switch", await session.screenshot());
  await clickWhenShown("[data-theme-card='light']");
  await waitFor(() => session.execute("return document.documentElement.dataset.theme === 'light';"), {
    what: "the light theme on the page",
  });
  await waitFor(async () => (await settings()).uiTheme === "light", { what: "the stored theme" });
  const canvas = await session.execute("return getComputedStyle(document.querySelector('.shell')).backgroundColor;");
  assert.equal(canvas, "rgb(243, 246, 251)");

  await chooseOption("select[data-setting='locale']", "1");
  await waitFor(async () => (await textOf(".shell-header__title")) === "Settings", { what: "the English title" });
  assert.equal(await textOf("button.shell-nav__item[data-view='library']"), "Library");
  assert.equal(await textOf("[data-section='playback'] .settings-section__title"), "Playback");
  keepScreenshot("light-en", await session.screenshot());

  await clickWhenShown("[data-theme-card='eyecare']");
  await chooseOption("select[data-setting='locale']", "0");
  await waitFor(async () => (await textOf(".shell-header__title")) === "设置", { what: "the Chinese title" });
  assert.equal(await session.execute("return document.documentElement.dataset.theme;"), "eyecare");
  keepScreenshot("eyecare-zh", await session.screenshot());
  await clickWhenShown("[data-theme-card='dark']");
});

test("autostart on writes the entry into XDG_CONFIG_HOME and off removes it", async () => {
  const entry = path.join(sandbox.config, "autostart", "cn.oxta.lumiframe.desktop");
  assert.equal(fs.existsSync(entry), false);
  await clickWhenShown("button[data-setting='autostart'][aria-checked='false']");
  await waitFor(() => fs.existsSync(entry), { what: `the autostart entry ${entry}` });
  await waitForToast("已开启开机自启动");
  assert.match(fs.readFileSync(entry, "utf8"), /^\[Desktop Entry\]/m);
  assert.equal(await shown("button[data-setting='autostart'][aria-checked='true']"), true);

  await clickWhenShown("button[data-setting='autostart'][aria-checked='true']");
  await waitFor(() => !fs.existsSync(entry), { what: "the autostart entry to go" });
  await waitForToast("已关闭开机自启动");
});

test("a backup exported through the save dialog restores a setting changed after it", async () => {
  const backup = path.join(sandbox.files, "my-backup.json");
  await clickWhenShown("button[data-setting='pauseOnMaximized'][aria-checked='false']");
  await waitFor(async () => (await settings()).pauseOnMaximized === true, { what: "pauseOnMaximized stored" });

  await clickWhenShown("[data-action='exportBackup']");
  await saveAs(await waitForFileDialog(() => sandbox.pids()), backup);
  await waitForToast("已导出配置备份文件");
  assert.equal(JSON.parse(fs.readFileSync(backup, "utf8")).settings.pauseOnMaximized, true);

  await clickWhenShown("button[data-setting='pauseOnMaximized'][aria-checked='true']");
  await waitFor(async () => (await settings()).pauseOnMaximized === false, { what: "the changed setting stored" });

  await clickWhenShown("[data-action='importBackup']");
  await chooseFile(await waitForFileDialog(() => sandbox.pids()), backup);
  await waitForToast("已从备份恢复规则与偏好设置");
  assert.equal((await settings()).pauseOnMaximized, true);
  await waitForElement("button[data-setting='pauseOnMaximized'][aria-checked='true']");
});

// Every file under `root`, as paths relative to it.
function filesUnder(root) {
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else found.push(path.relative(root, full));
    }
  };
  walk(root);
  return found.sort();
}

test("moving the library folder carries every file across and the library keeps playing", async () => {
  const picture = path.join(sandbox.files, "red.png");
  fs.writeFileSync(picture, pngImage(64, 48));
  const imported = await invoke("import_files", { paths: [picture] });
  const item = imported.config.wallpapers.find((w) => w.kind === "image");
  const config = await invoke("get_config");
  config.assignments = [{ monitorId: "*", wallpaperId: item.id, fit: "cover" }];
  await invoke("save_config", { config });
  await session.reload();
  await clickWhenShown("button.shell-nav__item[data-view='settings']");

  const oldRoot = (await invoke("get_wallpaper_storage_info")).currentDir;
  const before = filesUnder(oldRoot);
  assert.ok(
    before.some((file) => file.endsWith(".png")),
    JSON.stringify(before),
  );
  await waitFor(async () => (await textOf("[data-field='currentDir']")) === oldRoot, { what: "the current folder" });

  const target = path.join(sandbox.home, "Wallpapers", "moved");
  fs.mkdirSync(target, { recursive: true });
  await clickWhenShown("[data-action='changeFolder']");
  await chooseFile(await waitForFileDialog(() => sandbox.pids(), { title: "选择自定义壁纸存储目录" }), target);
  await waitForElement("[data-move='done']", 60000);
  assert.match(await toastText(), /^已切换壁纸存储目录（迁移 \d+ 个文件，已生成 \d+ 款内置壁纸）$/);
  assert.equal(await textOf("[data-field='currentDir']"), target);
  keepScreenshot("moved", await session.screenshot());

  const after = filesUnder(target);
  for (const file of before) assert.ok(after.includes(file), `${file} is in the new folder`);
  assert.deepEqual(
    before.filter((file) => fs.existsSync(path.join(oldRoot, file))),
    [],
    "nothing is left in the old folder",
  );

  const moved = (await invoke("get_config")).wallpapers.find((w) => w.id === item.id);
  assert.ok(moved.path.startsWith(`${target}/`), moved.path);
  assert.ok(fs.existsSync(moved.path));
  const status = await invoke("engine_status");
  assert.equal(status.paused, false);
  assert.ok(
    status.monitors.every((m) => m.wallpaperId === item.id),
    JSON.stringify(status.monitors),
  );
  // The moved picture is served to the page and still fills the desktop around the window.
  const size = await session.execute(
    `return fetch(window.__LF_HOST__.convertFileSrc(arguments[0])).then((r) => (r.ok ? r.blob() : null))
       .then((b) => b?.size ?? 0);`,
    moved.path,
  );
  assert.equal(size, fs.statSync(moved.path).size);
  const rects = monitorRects(await invoke("list_monitors"));
  const main = mainWindow(sandbox);
  const holes = main ? [geometry(main.id)] : [];
  await waitFor(
    () => colourShares(screenshot("settings-moved"), rects, [255, 0, 0], holes, 8).every((share) => share > 0.9),
    {
      timeoutMs: 30000,
      intervalMs: 500,
      what: "the moved red picture on the desktop",
    },
  );
});
