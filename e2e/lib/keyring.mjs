// A real Secret Service for one sandbox: a private D-Bus session bus and gnome-keyring's daemon
// on it with a fresh login keyring (under the sandbox's data folder) unlocked with an empty
// password, as scripts/with-keyring makes for the native tests. Both run with the sandbox's
// environment, so sandbox.remove() ends them too.
//
//   const reason = keyringUnavailable();          // a text when the tools are missing
//   const keyring = await startKeyring(sandbox);  // sandbox.env now names the private bus
//   keyring.lookup({ service: "...", account: "..." });  // the secret, or null
//   await keyring.stop();
import { spawn, spawnSync } from "node:child_process";
import path from "node:path";
import readline from "node:readline";
import { waitFor } from "./sandbox.mjs";

// A keyring call that takes longer than this has hung (a prompt, a lost daemon).
const callTimeoutMs = 10000;
const tools = ["dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"];

function installed(tool) {
  return spawnSync("sh", ["-c", 'command -v "$1"', "sh", tool], { stdio: "ignore" }).status === 0;
}

// Why no Secret Service can be made here, or null when the tools are present.
export function keyringUnavailable() {
  const missing = tools.filter((tool) => !installed(tool));
  return missing.length ? `not installed: ${missing.join(", ")} (scripts/setup installs them)` : null;
}

// Under CI a missing keyring fails the test file; elsewhere the tests that need it are skipped
// with the reason. Gives the reason to skip with, or false.
export function skipWithoutKeyring(extraReason = null) {
  const reason = keyringUnavailable() ?? extraReason;
  if (reason && process.env.CI) throw new Error(`no Secret Service for the end-to-end tests: ${reason} (CI is set)`);
  return reason ?? false;
}

function attributeArgs(attributes) {
  return Object.entries(attributes).flat();
}

function busNameOwned(env) {
  const reply = spawnSync(
    "dbus-send",
    [
      "--session",
      "--dest=org.freedesktop.DBus",
      "--type=method_call",
      "--print-reply",
      "/org/freedesktop/DBus",
      "org.freedesktop.DBus.NameHasOwner",
      "string:org.freedesktop.secrets",
    ],
    { env, encoding: "utf8", timeout: callTimeoutMs },
  );
  return reply.status === 0 && reply.stdout.includes("boolean true");
}

function readFirstLine(child, what, timeoutMs) {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error(`${what} said nothing`)), timeoutMs);
    lines.once("line", (line) => {
      clearTimeout(timer);
      lines.close();
      resolve(line.trim());
    });
    child.once("exit", (code) => reject(new Error(`${what} ended (${code})`)));
  });
}

export async function startKeyring(sandbox, { timeoutMs = 10000 } = {}) {
  const reason = keyringUnavailable();
  if (reason) throw new Error(`no Secret Service: ${reason}`);
  const started = [];
  const stop = async () => {
    for (const child of started.reverse()) {
      if (child.exitCode !== null || child.signalCode !== null) continue;
      const ended = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGTERM");
      const timer = setTimeout(() => child.kill("SIGKILL"), 3000);
      await ended;
      clearTimeout(timer);
    }
  };

  try {
    const bus = spawn(
      "dbus-daemon",
      [
        "--session",
        "--nofork",
        "--nopidfile",
        "--print-address=1",
        `--address=unix:path=${path.join(sandbox.runtime, "keyring-bus")}`,
      ],
      { env: sandbox.env, stdio: ["ignore", "pipe", "ignore"] },
    );
    started.push(bus);
    const address = await readFirstLine(bus, "dbus-daemon", timeoutMs);
    const env = { ...sandbox.env, DBUS_SESSION_BUS_ADDRESS: address };

    const daemon = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
      env,
      stdio: ["pipe", "ignore", "pipe"],
    });
    started.push(daemon);
    let log = "";
    daemon.stderr.on("data", (chunk) => (log += chunk));
    daemon.stdin.end("\n");
    await waitFor(() => busNameOwned(env), { timeoutMs, what: `gnome-keyring-daemon on the bus (${log})` });

    const keyring = {
      env: { DBUS_SESSION_BUS_ADDRESS: address },
      // The bus and the daemon, which a test that ends the program by force must spare.
      pids: [bus.pid, daemon.pid],
      // The secret of the item with these attributes, or null when there is none.
      lookup(attributes) {
        const found = spawnSync("secret-tool", ["lookup", ...attributeArgs(attributes)], {
          env,
          encoding: "utf8",
          timeout: callTimeoutMs,
        });
        if (found.error) throw new Error(`secret-tool lookup: ${found.error.message}`);
        return found.status === 0 ? found.stdout : null;
      },
      store(attributes, secret, label = "e2e") {
        const stored = spawnSync("secret-tool", ["store", `--label=${label}`, ...attributeArgs(attributes)], {
          env,
          input: secret,
          timeout: callTimeoutMs,
        });
        if (stored.status !== 0) throw new Error(`secret-tool store failed: ${stored.stderr}`);
      },
      clear(attributes) {
        spawnSync("secret-tool", ["clear", ...attributeArgs(attributes)], { env, timeout: callTimeoutMs });
      },
      stop,
    };

    const probe = { service: `lf-e2e-probe-${process.pid}`, account: "probe" };
    keyring.store(probe, "probe");
    if (keyring.lookup(probe) !== "probe") throw new Error("the keyring daemon runs but does not store secrets");
    keyring.clear(probe);

    Object.assign(sandbox.env, keyring.env);
    return keyring;
  } catch (error) {
    await stop();
    throw error;
  }
}
