// Plain-HTTP WebDriver client for WebKitWebDriver, which starts the program itself.
import { spawn } from "node:child_process";
import net from "node:net";
import { waitFor } from "./sandbox.mjs";

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const reply = await response.json();
  if (!response.ok) {
    const value = reply.value || {};
    throw new Error(`${method} ${path}: ${value.error} ${value.message}`);
  }
  return reply.value;
}

export class Session {
  constructor(base, id, driver) {
    this.base = base;
    this.id = id;
    this.driver = driver;
  }

  call(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  // Runs a function body in the page; a returned promise is awaited by the driver.
  execute(script, ...args) {
    return this.call("POST", "/execute/sync", { script, args });
  }

  title() {
    return this.call("GET", "/title");
  }

  url() {
    return this.call("GET", "/url");
  }

  navigate(url) {
    return this.call("POST", "/url", { url });
  }

  async click(css) {
    const element = await this.call("POST", "/element", { using: "css selector", value: css });
    const id = Object.values(element)[0];
    return this.call("POST", `/element/${id}/click`, {});
  }

  async screenshot() {
    return Buffer.from(await this.call("GET", "/screenshot"), "base64");
  }

  // Waits until the main page of the app scheme has loaded.
  async waitForAppPage() {
    return waitFor(
      () => this.execute("return location.origin === 'lf://localhost' && document.readyState === 'complete';"),
      { what: "the app page" },
    );
  }

  // Reloads the page and waits for the new one: WebDriver's refresh returns after the navigation,
  // where a script's location.reload() returns before the old page goes.
  async reload() {
    await this.call("POST", "/refresh", {});
    return this.waitForAppPage();
  }

  async close() {
    try {
      await request(this.base, "DELETE", `/session/${this.id}`);
    } catch {}
    this.driver.kill("SIGKILL");
  }
}

// Starts WebKitWebDriver with the sandbox's environment and a session on its executable.
export async function startSession(sandbox, args = []) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: sandbox.env,
    stdio: ["ignore", "ignore", process.env.LF_E2E_DEBUG ? "inherit" : "pipe"],
  });
  let log = "";
  driver.stderr?.on("data", (chunk) => (log += chunk));
  const base = `http://127.0.0.1:${port}`;
  try {
    await waitFor(() => request(base, "GET", "/status").then((s) => s.ready), {
      what: "WebKitWebDriver",
    });
    const created = await request(base, "POST", "/session", {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary: sandbox.exe, args } },
      },
    });
    const session = new Session(base, created.sessionId, driver);
    await session.call("POST", "/timeouts", { script: 20000, pageLoad: 20000 });
    await session.waitForAppPage();
    return session;
  } catch (error) {
    driver.kill("SIGKILL");
    throw new Error(`${error.message}\n${log}`);
  }
}
