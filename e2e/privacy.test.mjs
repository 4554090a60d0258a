import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

const ACK_KEY = "lumiframe.privacy_ack.v2";
const NOTICE = "[role='region'][aria-label='隐私与联网提示'], [role='region'][aria-label='Privacy notice']";

let sandbox;
let session;

before(() => {
  sandbox = makeSandbox("privacy");
});

after(async () => {
  await session?.close();
  await sandbox?.remove();
});

const noticeShown = () => session.execute(`return document.querySelector(arguments[0]) !== null;`, NOTICE);

// Every file under the folder whose bytes hold the text in UTF-8 or UTF-16.
function filesHolding(folder, text) {
  const needles = [Buffer.from(text, "utf8"), Buffer.from(text, "utf16le")];
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (entry.isFile() && fs.statSync(file).size < 16 * 1024 * 1024) {
        const bytes = fs.readFileSync(file);
        if (needles.some((needle) => bytes.includes(needle))) found.push(file);
      }
    }
  };
  walk(folder);
  return found;
}

async function endProgram() {
  await session.close();
  session = undefined;
  await waitFor(() => sandbox.pids().length === 0, { timeoutMs: 10000, what: "the program to end" }).catch(() =>
    sandbox.killAll(),
  );
  await waitFor(() => sandbox.allPids().length === 0, { timeoutMs: 10000, what: "its helper processes to end" });
}

test("a first start shows the privacy notice, its link opens the privacy tab, and Got it keeps it away", async () => {
  session = await startSession(sandbox);
  await waitFor(noticeShown, { what: "the privacy notice on a first start" });

  await session.click("[data-action='privacy-policy']");
  const opened = await waitFor(
    () =>
      session.execute(`const tab = document.querySelector(".legal-dialog [role='tab'][aria-selected='true']");
        return tab && { tab: tab.dataset.tab, text: document.querySelector(".legal-dialog__text").textContent };`),
    { what: "the legal dialog" },
  );
  assert.equal(opened.tab, "privacy");
  assert.match(opened.text, /\$XDG_DATA_HOME\/Lumiframe/);
  await session.click(".legal-dialog [data-tab='eula']");
  // The program's own terms, from app_info, once the start-up load has answered.
  const eula = await waitFor(
    () =>
      session.execute(`const text = document.querySelector(".legal-dialog__text").textContent;
        return text !== "Lumiframe EULA" && text;`),
    { what: "the program's terms" },
  );
  assert.match(eula, /Lumiframe 最终用户许可协议/);
  await session.click("[data-action='legal-close']");
  await waitFor(() => session.execute(`return document.querySelector(".legal-dialog") === null;`), {
    what: "the dialog to close",
  });

  await session.click("[data-action='privacy-ack']");
  assert.equal(await noticeShown(), false);
  assert.equal(await session.execute(`return localStorage.getItem(arguments[0]);`, ACK_KEY), "1");
  // The webview keeps its local storage in the user's own folders; wait until it is written.
  await waitFor(() => filesHolding(sandbox.root, ACK_KEY).length > 0, {
    timeoutMs: 15000,
    what: "the acknowledgement on disk",
  });
  await endProgram();

  session = await startSession(sandbox);
  await waitFor(() => session.execute(`return document.querySelector(".shell-dock") !== null;`), {
    what: "the shell on the second start",
  });
  assert.equal(await session.execute(`return localStorage.getItem(arguments[0]);`, ACK_KEY), "1");
  assert.equal(await noticeShown(), false, "the notice stays away on the next start");
  assert.match(
    await session.execute(`return document.querySelector(".shell-header [data-action='legal']").textContent;`),
    /^(隐私与协议|Privacy & Terms)$/,
  );
});
