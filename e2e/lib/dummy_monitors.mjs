// The program in a fresh sandbox on a dummy X server with two monitors. While it runs, the test
// process's own X helpers talk to that server too; stop() ends both and puts DISPLAY back.
import { makeSandbox } from "./sandbox.mjs";
import { startSession } from "./webdriver.mjs";
import { startDummyXorg } from "./xorg_dummy.mjs";

export async function startOnDummyMonitors(name, { width = 1600, height = 1200, env = {} } = {}) {
  const xorg = await startDummyXorg({ width, height });
  const suiteDisplay = process.env.DISPLAY;
  process.env.DISPLAY = xorg.display;
  const sandbox = makeSandbox(name);
  Object.assign(sandbox.env, { DISPLAY: xorg.display }, env);
  let session;
  const stop = async () => {
    await session?.close();
    await sandbox.remove();
    await xorg.stop();
    if (suiteDisplay === undefined) delete process.env.DISPLAY;
    else process.env.DISPLAY = suiteDisplay;
  };
  try {
    session = await startSession(sandbox);
  } catch (error) {
    await stop();
    throw error;
  }
  return { xorg, sandbox, session, stop };
}
