// The real program of one sandbox with a private Secret Service and the loopback fake of the
// maker's web service, driven through its main window as a user does, and restarted in the
// same sandbox when a test needs a second start.
//
//   const skip = skipUnlessOnlineTestBuild();
//   const program = await startOnlineProgram("account");
//   await program.page.click("button[data-action='account']");
//   await program.restart();               // program.session and program.page are new
//   await program.keepShot("account-signed-in");
//   await program.stop();
import path from "node:path";
import { isServiceTestBuild, startFakeService } from "./fake_service.mjs";
import { skipWithoutKeyring, startKeyring } from "./keyring.mjs";
import { LibraryPage } from "./library_page.mjs";
import { mainWindow } from "./playback.mjs";
import { artifactsDir, makeSandbox, waitFor } from "./sandbox.mjs";
import { cropShot, grabRoot, savePng } from "./screen.mjs";
import { geometry } from "./x11.mjs";
import { startSession } from "./webdriver.mjs";

// The reason to skip with (or false): the tests need a test build of the online services and
// the keyring tools.
export function skipUnlessOnlineTestBuild() {
  return skipWithoutKeyring(
    isServiceTestBuild() ? null : "the program is not a test build of the online services (LF_TEST_SERVICE)",
  );
}

// `prepare(program)` runs before the first start, the fake and the keyring running (files,
// environment, scripts of the fake). `storage` is written
// into the page's local storage before the page is loaded again, so the start-up of the page
// sees it.
export async function startOnlineProgram(name, { prepare, storage = {} } = {}) {
  const sandbox = makeSandbox(name);
  const program = { sandbox, keyring: null, fake: null, session: null, page: null };

  const attach = (session) => {
    program.session = session;
    program.page = new LibraryPage(session, sandbox);
  };

  // The program's processes: everything of the sandbox but the keyring's bus and daemon.
  const programPids = () => sandbox.allPids().filter((pid) => !program.keyring.pids.includes(pid));

  program.restart = async () => {
    await program.session.close();
    // A program that does not end in time is ended by force; its stores are written already.
    await waitFor(() => sandbox.pids().length === 0, { what: "the program to end" }).catch(() =>
      sandbox.pids().forEach((pid) => process.kill(pid, "SIGKILL")),
    );
    await waitFor(() => programPids().length === 0, { what: "its helper processes to end" }).catch(() =>
      programPids().forEach((pid) => process.kill(pid, "SIGKILL")),
    );
    attach(await startSession(sandbox));
  };

  program.stop = async () => {
    await program.session?.close();
    await program.fake?.stop();
    await program.keyring?.stop();
    await sandbox.remove();
  };

  // Text of the first element `css` matches, or null.
  program.text = (css) =>
    program.session.execute("return document.querySelector(arguments[0])?.textContent ?? null;", css);

  // Waits until `css` shows the text `expected` (a string, or a RegExp it matches).
  program.waitForText = async (css, expected, { timeoutMs = 15000 } = {}) => {
    let last = null;
    const matches = (text) => (expected instanceof RegExp ? expected.test(text ?? "") : text === expected);
    return waitFor(
      async () => {
        last = await program.text(css);
        return matches(last) && last;
      },
      { timeoutMs, what: `${css} showing "${expected}"` },
    ).catch((error) => {
      throw new Error(`${error.message}; shown: ${JSON.stringify(last)}`);
    });
  };

  // Keeps a picture of the main window as the artefact `name`.png once the screen has caught up
  // with the page (two pictures alike, or after a few tries); returns its path.
  program.keepShot = async (shotName) => {
    // Two animation frames: the page has painted what the test saw in its DOM.
    await program.session.execute(
      "return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));",
    );
    const main = await waitFor(() => mainWindow(sandbox), { what: "the shown main window" });
    const rect = geometry(main.id);
    let shot = cropShot(grabRoot(), rect);
    for (let attempt = 0; attempt < 10; attempt++) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      const next = cropShot(grabRoot(), rect);
      const settled = next.rgb.equals(shot.rgb);
      shot = next;
      if (settled) break;
    }
    const file = path.join(artifactsDir(), `${shotName}.png`);
    savePng(shot, file);
    return file;
  };

  try {
    program.keyring = await startKeyring(sandbox);
    program.fake = await startFakeService();
    sandbox.env.LUMIFRAME_TEST_SERVICE_PORT = String(program.fake.port);
    await prepare?.(program);
    attach(await startSession(sandbox));
    if (Object.keys(storage).length) {
      await program.session.execute(
        "for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value);",
        storage,
      );
      await program.session.reload();
    }
    return program;
  } catch (error) {
    await program.stop();
    throw error;
  }
}
