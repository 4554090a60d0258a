// Answers the program's GTK file chooser as a user would, with real key presses (XTEST through
// xdotool). There is no window manager in the test session, so the helpers give the dialog the
// keyboard focus themselves.
import { execFileSync } from "node:child_process";
import { waitFor } from "./sandbox.mjs";

function x(tool, args) {
  return execFileSync(tool, args, {
    encoding: "utf8",
    env: process.env,
    stdio: ["ignore", "pipe", "pipe"],
  });
}

const xdotool = (...args) => x("xdotool", args);

// The root window's mapped children of these processes, top-most first, named or not:
// [{id, title, dialog}] where `dialog` says the window asks to be treated as a dialog.
export function programWindows(pids) {
  const found = [];
  for (const line of x("xwininfo", ["-root", "-children"]).split("\n")) {
    const match = line.match(/^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):/);
    if (!match) continue;
    const id = match[1];
    let facts;
    try {
      facts = x("xprop", ["-id", id, "_NET_WM_PID", "_NET_WM_WINDOW_TYPE"]);
    } catch {
      continue; // gone meanwhile
    }
    const pid = Number(facts.match(/_NET_WM_PID\(CARDINAL\) = (\d+)/)?.[1]);
    if (!pids.includes(pid)) continue;
    if (!isShown(id)) continue;
    found.push({
      id,
      title: match[2] ?? "",
      dialog: /_NET_WM_WINDOW_TYPE_DIALOG/.test(facts),
    });
  }
  return found;
}

function isShown(id) {
  try {
    return /Map State: IsViewable/.test(x("xwininfo", ["-id", id]));
  } catch {
    return false; // destroyed
  }
}

// Gives a window the keyboard focus and puts the pointer over it (no window manager does).
function focus(id) {
  xdotool("windowraise", id);
  xdotool("mousemove", "--window", id, "20", "20");
  xdotool("windowfocus", "--sync", id);
}

function keys(...names) {
  xdotool("key", "--clearmodifiers", "--delay", "30", ...names);
}

function type(text) {
  xdotool("type", "--clearmodifiers", "--delay", "15", "--", text);
}

// Waits for the program's file chooser to be shown and returns it as {id, title, pids}.
// `pids` gives the program's processes: a list or a function (such as () => sandbox.pids());
// `title` picks the chooser with that title.
export async function waitForFileDialog(pids, { title, timeoutMs = 15000 } = {}) {
  const current = typeof pids === "function" ? pids : () => pids;
  const found = await waitFor(
    () => programWindows(current()).find((w) => w.dialog && (title === undefined || w.title === title)),
    { timeoutMs, what: `the file chooser${title === undefined ? "" : ` "${title}"`}` },
  );
  return { id: found.id, title: found.title, pids: current };
}

const isClosed = (dialog) => !isShown(dialog.id);

// Presses `names` until `done()` gives a value, waiting `attemptMs` for it after each press.
// Needed because GTK ignores Enter in the location field until it has updated the accept
// button, 150 ms after the text last changed (later still when the program is busy). Never
// presses once the chooser is gone: the keys would reach whatever window is under it.
async function pressUntil(dialog, names, done, { attemptMs = 500, timeoutMs, what }) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const settled = done();
    if (settled) return settled;
    if (isClosed(dialog)) {
      // It may have closed between the two looks.
      const late = done();
      if (late) return late;
      throw new Error(`the file chooser "${dialog.title}" closed while waiting for ${what}`);
    }
    try {
      focus(dialog.id);
      keys(...names);
    } catch (error) {
      if (!isClosed(dialog)) throw error;
      continue; // closed meanwhile: `done()` tells how
    }
    try {
      return await waitFor(done, { timeoutMs: attemptMs, intervalMs: 50, what });
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
  }
}

// Puts `text` into the chooser's location field (opened with ctrl+L; in a save dialog that is
// the name field) in place of what it held and drops an inline completion GTK may have added.
function typeLocation(dialog, text) {
  if (!text.startsWith("/")) throw new Error(`not an absolute path: ${text}`);
  focus(dialog.id);
  keys("ctrl+l", "ctrl+a");
  type(text);
  keys("Delete");
}

// Opens one file by its absolute path and waits for the chooser to close.
export async function chooseFile(dialog, absolutePath, { timeoutMs = 15000 } = {}) {
  typeLocation(dialog, absolutePath);
  await pressUntil(dialog, ["Return"], () => isClosed(dialog), {
    timeoutMs,
    what: `the file chooser "${dialog.title}" to close`,
  });
}

// Opens every file the chooser lists in `folder`: goes into the folder, selects all and opens.
// The folder must hold just the files to pick (the dialog's filter applies) and no folders:
// Enter on a folder row would go into it.
export async function chooseAllIn(dialog, folder, { timeoutMs = 15000 } = {}) {
  typeLocation(dialog, folder.endsWith("/") ? folder : `${folder}/`);
  // Until Enter has taken the chooser into the folder, ctrl+A selects the typed text and Enter
  // goes there; afterwards they select every file and open them.
  await pressUntil(dialog, ["ctrl+a", "Return"], () => isClosed(dialog), {
    attemptMs: 500,
    timeoutMs,
    what: `the file chooser "${dialog.title}" to close`,
  });
}

// The replace question GTK asks over the chooser, if it is shown.
function replaceQuestion(dialog) {
  return programWindows(dialog.pids()).find((w) => w.id !== dialog.id && w.dialog);
}

// Saves under `absolutePath`. When the file exists GTK asks whether to replace it: `replace`
// true answers Replace; false answers Cancel and then cancels the chooser.
// Resolves with {replaced} (whether the question was asked and answered Replace).
export async function saveAs(dialog, absolutePath, { replace = true, timeoutMs = 15000 } = {}) {
  typeLocation(dialog, absolutePath);
  const outcome = await pressUntil(dialog, ["Return"], () => (isClosed(dialog) ? "closed" : replaceQuestion(dialog)), {
    timeoutMs,
    what: `the file chooser "${dialog.title}" to close or ask to replace`,
  });
  if (outcome === "closed") return { replaced: false };
  focus(outcome.id);
  keys(replace ? "Return" : "Escape");
  await waitFor(() => !isShown(outcome.id), { timeoutMs, what: "the replace question to close" });
  if (replace) {
    await waitFor(() => isClosed(dialog), { timeoutMs, what: `the file chooser "${dialog.title}" to close` });
    return { replaced: true };
  }
  await cancel(dialog, { timeoutMs });
  return { replaced: false };
}

// Dismisses the chooser with Escape.
export async function cancel(dialog, { timeoutMs = 15000 } = {}) {
  await pressUntil(dialog, ["Escape"], () => isClosed(dialog), {
    timeoutMs,
    what: `the file chooser "${dialog.title}" to close`,
  });
}
