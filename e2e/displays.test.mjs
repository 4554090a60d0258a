// The Displays view of the real main window on two dummy monitors (Xorg with the dummy
// driver), driven by clicks and key presses through WebDriver and judged by pictures of the
// root window inside each monitor's rectangle.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { colourShares, invoker, mainWindow, monitorRects, screenshot } from "./lib/playback.mjs";
import { waitFor } from "./lib/sandbox.mjs";
import { geometry } from "./lib/x11.mjs";
import { startOnDummyMonitors } from "./lib/dummy_monitors.mjs";
import { dummyXorgMissing } from "./lib/xorg_dummy.mjs";

const RED = [255, 0, 0];
const BLUE = [0, 0, 255];
const missing = dummyXorgMissing();

// A one-colour PNG made by ffmpeg.
function colourPicture(file, colour) {
  execFileSync("ffmpeg", [
    "-v",
    "error",
    "-y",
    "-f",
    "lavfi",
    "-i",
    `color=c=${colour}:s=160x120`,
    "-frames:v",
    "1",
    `file:${file}`,
  ]);
  return file;
}

describe("the Displays view on two dummy monitors", { skip: missing ?? false }, () => {
  let sandbox;
  let session;
  let program;
  let invoke;
  let rects;
  let holes = [];
  const ids = {};

  const shown = (css) =>
    session.execute(
      `const node = document.querySelector(arguments[0]);
       return Boolean(node && node.getClientRects().length && !node.disabled);`,
      css,
    );
  const waitForElement = (css, timeoutMs = 15000) => waitFor(() => shown(css), { timeoutMs, what: css });
  async function click(css) {
    await waitForElement(css);
    await session.execute("document.querySelector(arguments[0]).scrollIntoView({block: 'center'});", css);
    await session.click(css);
  }
  async function chooseOption(selectCss, value) {
    await waitForElement(selectCss);
    await session.click(`${selectCss} option[value='${value}']`);
  }
  async function type(css, text) {
    await waitForElement(css);
    const element = await session.call("POST", "/element", { using: "css selector", value: css });
    await session.call("POST", `/element/${Object.values(element)[0]}/value`, { text });
  }
  const layout = async () => (await invoke("get_config")).layout;

  // Waits until the left and right monitors show the given colours around the main window.
  function waitForColours(name, left, right) {
    let last = [];
    return waitFor(
      () => {
        const shot = screenshot(name);
        const [leftShare] = colourShares(shot, [rects[0]], left, holes, 8);
        const [rightShare] = colourShares(shot, [rects[1]], right, holes, 8);
        last = [leftShare, rightShare];
        return leftShare > 0.9 && rightShare > 0.9;
      },
      { timeoutMs: 30000, intervalMs: 500, what: `${name}: left ${left}, right ${right}` },
    ).catch((error) => {
      throw new Error(`${error.message}; shares ${JSON.stringify(last)}`);
    });
  }

  before(async () => {
    program = await startOnDummyMonitors("displays");
    ({ sandbox, session } = program);
    invoke = invoker(session);
    rects = monitorRects(await invoke("list_monitors"));
    const pictures = [
      colourPicture(path.join(sandbox.files, "red.png"), "red"),
      colourPicture(path.join(sandbox.files, "blue.png"), "blue"),
    ];
    const { config } = await invoke("import_files", { paths: pictures });
    ids.red = config.wallpapers.find((w) => w.title === "red").id;
    ids.blue = config.wallpapers.find((w) => w.title === "blue").id;
    config.layout = "clone";
    config.assignments = [{ monitorId: "*", wallpaperId: ids.red, fit: "cover" }];
    await invoke("save_config", { config });
    await session.execute("localStorage.setItem('lumiframe.locale.v1', 'zh');");
    await session.reload();
    await click("button.shell-nav__item[data-view='monitors']");
    await waitForElement(".displays-monitor[data-monitor='DISPLAY-2']");
    const main = mainWindow(sandbox);
    if (main) holes = [geometry(main.id)];
  });

  after(() => program?.stop());

  test("per monitor with a different wallpaper on each monitor shows two different halves", async () => {
    assert.equal(rects.length, 2);
    await waitForColours("displays-clone", RED, RED);
    await click(".displays-layout[data-layout='perMonitor']");
    await waitFor(async () => (await layout()) === "perMonitor", { what: "the per-monitor layout stored" });
    const assignments = (await invoke("get_config")).assignments;
    assert.deepEqual(
      assignments.map((a) => [a.monitorId, a.wallpaperId, a.fit]),
      [
        ["DISPLAY-1", ids.red, "cover"],
        ["DISPLAY-2", ids.red, "cover"],
      ],
    );

    await click(".displays-monitor[data-monitor='DISPLAY-2']");
    await waitForElement(".displays-monitor[data-monitor='DISPLAY-2'][aria-pressed='true']");
    await chooseOption(".displays-assignment select[data-field='wallpaper']", ids.blue);
    await waitForColours("displays-per-monitor", RED, BLUE);
  });

  test("a saved profile brings the per-monitor state back after a switch to clone", async () => {
    await type(".displays-profiles input[data-field='profileName']", "双屏红蓝");
    await click(".displays-profiles [data-action='saveProfile']");
    await waitForElement(".displays-profile[data-active='true']");
    const saved = (await invoke("get_config")).profiles;
    assert.equal(saved.length, 1);
    assert.equal(saved[0].name, "双屏红蓝");
    assert.equal(saved[0].layout, "perMonitor");

    await click(".displays-layout[data-layout='clone']");
    await waitFor(async () => (await layout()) === "clone", { what: "the clone layout stored" });
    assert.deepEqual(
      (await invoke("get_config")).assignments.map((a) => a.monitorId),
      ["*"],
    );
    await waitForColours("displays-back-to-clone", RED, RED);

    await click(`.displays-profile[data-profile='${saved[0].id}'] [data-action='applyProfile']`);
    await waitForElement(".displays-layout[data-layout='perMonitor'][aria-checked='true']");
    await waitForColours("displays-profile-applied", RED, BLUE);
    const applied = await invoke("get_config");
    assert.equal(applied.activeProfileId, saved[0].id);
    assert.deepEqual(
      applied.assignments.map((a) => [a.monitorId, a.wallpaperId]),
      [
        ["DISPLAY-1", ids.red],
        ["DISPLAY-2", ids.blue],
      ],
    );
  });
});
