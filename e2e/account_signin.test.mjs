// The real program signs in at the fake of the maker's account service from its main page: the
// tokens land in the Secret Service, the profile file holds none of them, and a restarted
// program still answers signed in.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { header, isServiceTestBuild, startFakeService } from "./lib/fake_service.mjs";
import { skipWithoutKeyring, startKeyring } from "./lib/keyring.mjs";
import { makeSandbox, waitFor } from "./lib/sandbox.mjs";
import { startSession } from "./lib/webdriver.mjs";

const skip = skipWithoutKeyring(
  isServiceTestBuild() ? null : "the program is not a test build of the online services (LF_TEST_SERVICE)",
);
const tokensItem = { service: "cn.oxta.lumiframe.tessra", account: "tokens" };
// The account the fake's account service knows from the start.
const credentials = { accountId: "lin@example.com", password: "correct horse 1" };

let sandbox;
let keyring;
let fake;
let session;

before(async () => {
  if (skip) return;
  sandbox = makeSandbox("signin");
  keyring = await startKeyring(sandbox);
  fake = await startFakeService();
  sandbox.env.LUMIFRAME_TEST_SERVICE_PORT = String(fake.port);
  session = await startSession(sandbox);
});

after(async () => {
  await session?.close();
  await fake?.stop();
  await keyring?.stop();
  await sandbox?.remove();
});

// Calls a command through the page's bridge, as the command wrappers do; resolves with
// { value } or { error }.
function invoke(command, args) {
  return session.execute(
    `return window.__LF_HOST__.invoke(arguments[0], arguments[1]).then(
       (value) => ({ value }), (error) => ({ error: String(error) }));`,
    command,
    args,
  );
}

const profileFile = () => path.join(sandbox.data, "Lumiframe", "oxta_account.json");

function storedTokens() {
  const secret = keyring.lookup(tokensItem);
  return secret === null ? null : JSON.parse(secret);
}

// The program's processes: everything of the sandbox but the keyring's bus and daemon.
const programPids = () => sandbox.allPids().filter((pid) => !keyring.pids.includes(pid));

async function restartProgram() {
  await session.close();
  // A program that does not end in time is ended by force; the stores were written at sign-in.
  await waitFor(() => sandbox.pids().length === 0, { what: "the program to end" }).catch(() =>
    sandbox.pids().forEach((pid) => process.kill(pid, "SIGKILL")),
  );
  await waitFor(() => programPids().length === 0, { what: "its helper processes to end" }).catch(() =>
    programPids().forEach((pid) => process.kill(pid, "SIGKILL")),
  );
  session = await startSession(sandbox);
}

// Every file of the sandbox except the keyring's own, searched for a text.
function filesHolding(text) {
  const found = [];
  const keyrings = path.join(sandbox.data, "keyrings");
  const visit = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (full === keyrings || full === sandbox.bin) continue;
      if (entry.isDirectory()) visit(full);
      else if (entry.isFile() && fs.readFileSync(full).includes(text)) found.push(full);
    }
  };
  visit(sandbox.root);
  return found;
}

test("a wrong password is refused with the service's text and stores nothing", { skip }, async () => {
  await fake.clear();
  const refused = await invoke("login_oxta_account", { accountId: "lin", password: "not it" });
  assert.deepEqual(refused, { error: "账号或密码错误" });
  assert.equal(storedTokens(), null);
  assert.equal(fs.existsSync(profileFile()), false);
});

test("the main page signs in; the tokens go to the Secret Service and a restart keeps them", { skip }, async () => {
  await fake.clear();
  const signedIn = await invoke("login_oxta_account", credentials);
  assert.ok(signedIn.value, JSON.stringify(signedIn));
  assert.match(signedIn.value.sub, /^u-/);
  assert.deepEqual(signedIn.value, {
    loggedIn: true,
    sub: signedIn.value.sub,
    name: "lin",
    email: "lin@example.com",
    role: "USER",
  });

  // The page's own update check may reach the fake meanwhile; only the sign-in is looked at.
  const sent = (await fake.requests()).filter((r) => r.path.startsWith("/auth/"));
  assert.deepEqual(
    sent.map((r) => `${r.method} ${r.path}`),
    ["GET /auth/authorize", "POST /auth/login", "POST /auth/token"],
  );
  for (const request of sent) {
    assert.equal(request.scheme, "https");
    assert.equal(header(request, "Authorization"), undefined, request.path);
    assert.equal(header(request, "User-Agent"), "Lumiframe/1.1.13");
  }
  const login = JSON.parse(sent[1].body);
  assert.equal(login.account, credentials.accountId);
  assert.equal(login.password, credentials.password);
  assert.equal(header(sent[1], "Cookie"), `oxta_auth_csrf=${login.csrf_token}`);
  assert.equal(JSON.parse(sent[2].body).grant_type, "authorization_code");

  const tokens = storedTokens();
  assert.ok(tokens?.accessToken && tokens?.refreshToken, "both tokens are in the Secret Service");
  assert.deepEqual(Object.keys(tokens), ["accessToken", "refreshToken"]);
  const profileText = fs.readFileSync(profileFile(), "utf8");
  assert.deepEqual(Object.keys(JSON.parse(profileText)), ["sub", "name", "email", "role", "expiresAt"]);
  assert.equal(fs.statSync(profileFile()).mode & 0o777, 0o600);
  for (const secret of [tokens.accessToken, tokens.refreshToken, credentials.password]) {
    assert.deepEqual(filesHolding(secret), [], "no token or password in any file of the program");
  }

  await restartProgram();
  assert.deepEqual(await invoke("get_oxta_account", {}), { value: signedIn.value });
  assert.deepEqual(storedTokens(), tokens);
});

test("signing out forgets the tokens and the profile", { skip }, async () => {
  assert.deepEqual(await invoke("logout_oxta_account", {}), { value: null });
  assert.equal(storedTokens(), null);
  assert.equal(fs.existsSync(profileFile()), false);
  assert.deepEqual(await invoke("get_oxta_account", {}), {
    value: { loggedIn: false, sub: "", name: "", email: "", role: "" },
  });
});
