// The loopback fake of the maker's web service (tests/fake_service/fake_service.py) for the
// tests of the real program: started with the build's test CA, which a test build of the
// program trusts, scripted per method and path, and read back request by request.
//
//   const fake = await startFakeService();
//   sandbox.env.LUMIFRAME_TEST_SERVICE_PORT = String(fake.port);
//   await fake.script("POST", "/auth/token", { status: 400, json: { error: "invalid_grant" } });
//   const sent = await fake.requests();  // [{ method, target, path, scheme, headers, body }]
//   await fake.stop();
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { executablePath, repoRoot } from "./sandbox.mjs";

export const fakeServiceScript = path.join(repoRoot, "tests/fake_service/fake_service.py");

// The build folder of the program under test (the executable lies in its "app" folder).
export function buildDir() {
  return path.resolve(path.dirname(executablePath()), "..");
}

// Whether the program under test was built against the loopback fake (LF_TEST_SERVICE): only
// such a build talks to 127.0.0.1 and trusts the test CA.
export function isServiceTestBuild() {
  try {
    return /^LF_TEST_SERVICE:BOOL=ON$/m.test(fs.readFileSync(path.join(buildDir(), "CMakeCache.txt"), "utf8"));
  } catch {
    return false;
  }
}

// The first header of this name (without regard to case) of a recorded request, or undefined.
export function header(request, name) {
  const wanted = name.toLowerCase();
  return request.headers.find(([key]) => key.toLowerCase() === wanted)?.[1];
}

export async function startFakeService({ pkiDir = path.join(buildDir(), "test-pki"), timeoutMs = 30000 } = {}) {
  const child = spawn("python3", [fakeServiceScript, "--pki", pkiDir], { stdio: ["pipe", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  const ended = new Promise((resolve) => child.on("exit", resolve));
  lines.on("line", (line) => waiting.shift()?.resolve(line));
  child.on("exit", (code) => {
    for (const pending of waiting.splice(0)) pending.reject(new Error(`fake service ended (${code}): ${stderr}`));
  });

  const nextLine = (what) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`fake service: no answer to ${what}: ${stderr}`)), timeoutMs);
      waiting.push({
        resolve: (line) => (clearTimeout(timer), resolve(line)),
        reject: (error) => (clearTimeout(timer), reject(error)),
      });
    });

  let ports;
  try {
    ports = JSON.parse(await nextLine("start"));
  } catch (error) {
    child.kill("SIGKILL");
    throw error;
  }

  // One command at a time: each answer is the next line.
  let queue = Promise.resolve();
  const command = (message) => {
    const answer = queue.then(async () => {
      const line = nextLine(message.cmd);
      child.stdin.write(JSON.stringify(message) + "\n");
      const reply = JSON.parse(await line);
      if (reply.error) throw new Error(`fake service: ${reply.error}`);
      return reply;
    });
    queue = answer.catch(() => {});
    return answer;
  };

  return {
    port: ports.port,
    plainPort: ports.plain_port,
    origin: `https://127.0.0.1:${ports.port}`,
    // Replies (one object or a list answered in turn, the last repeating) to method and path;
    // the reply members are those of fake_service.py (status, headers, json, body, delay_ms...).
    script: (method, requestPath, replies) =>
      command({ cmd: "script", method, path: requestPath, replies: Array.isArray(replies) ? replies : [replies] }),
    requests: async () => (await command({ cmd: "requests" })).requests,
    // Forgets the scripts and the record (routes in code keep their own state).
    clear: () => command({ cmd: "clear" }),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.stdin.end();
        const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
        await ended;
        clearTimeout(timer);
      }
    },
  };
}
