// The update toast and the About page's update card of the real program against the loopback
// fake's release feed: a newer version is offered shortly after start, a skipped one stays
// away after a restart, a feed whose signature does not verify is refused before anything is
// downloaded, and a verified installer lands in the download folder and is handed to the
// desktop's opener.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { catchOpener } from "./lib/opener.mjs";
import { skipUnlessOnlineTestBuild, startOnlineProgram } from "./lib/online_program.mjs";
import { waitFor } from "./lib/sandbox.mjs";
import { cropShot, grabRoot } from "./lib/screen.mjs";

const skip = skipUnlessOnlineTestBuild();

// The tests' Ed25519 seeds (lf-core/tests/support/update_signing.h): the first is the key a
// test build trusts, the second one it does not know.
const trustedSeed = "72e05dee5d3dd7cffde3040744391fabe9cb2994a8bbcc953e35961ebb2e96ed";
const strangerSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
const feedPath = "/downloads/lumiframe/latest.json";
const installerName = (version) => `Lumiframe-${version}-x64.dmg`;
const installerPath = (version) => `/downloads/lumiframe/${installerName(version)}`;
const installer = Buffer.from("not really an installer, but bytes with a digest\n".repeat(64));
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");
const refusedText = "更新清单 Ed25519 签名验证未通过，安装包可能已被篡改";

const css = {
  toast: ".lf-update-toast[role='status']",
  toastTitle: ".lf-update-toast__title",
  skip: "button[data-action='update-toast-skip']",
  open: "button[data-action='update-toast-open']",
  aboutNav: "button.shell-nav__item[data-view='about']",
  check: "button[data-action='update-check']",
  newTitle: ".lf-update-new__title",
  meta: ".lf-update-new .lf-update-meta",
  install: "button[data-action='update-install']",
  error: ".lf-update-msg.is-error[role='alert']",
  verified: ".lf-update-msg.is-ok[role='status']",
};

// "LUMIFRAME_UPDATE1.<payload>.<signature>", both base64url without padding, the signature over
// the tag and the payload.
function signedToken(manifest, seedHex) {
  const pkcs8 = Buffer.concat([Buffer.from("302e020100300506032b657004220420", "hex"), Buffer.from(seedHex, "hex")]);
  const key = crypto.createPrivateKey({ key: pkcs8, format: "der", type: "pkcs8" });
  const message = `LUMIFRAME_UPDATE1.${Buffer.from(JSON.stringify(manifest)).toString("base64url")}`;
  return `${message}.${crypto.sign(null, Buffer.from(message), key).toString("base64url")}`;
}

// The feed of `version`, its one installer listed in the manifest with the digest of `listed`.
function releaseFeed(origin, { seed = trustedSeed, version = "1.2.0", listed = installer } = {}) {
  const publishedAt = "2025-06-01T08:00:00Z";
  const name = installerName(version);
  const manifest = { v: 1, version, publishedAt, assets: [{ name, size: listed.length, sha256: sha256(listed) }] };
  return {
    json: {
      tag_name: `v${version}`,
      body: "- 托盘菜单重新排列\n- 解码更省电",
      published_at: publishedAt,
      html_url: `${origin}/lumiframe.html#download`,
      assets: [{ name, size: listed.length, browser_download_url: `${origin}${installerPath(version)}` }],
      signedManifest: signedToken(manifest, seed),
    },
  };
}

let program;
let opened;

before(async () => {
  if (skip) return;
  program = await startOnlineProgram("update-toast", {
    prepare: async ({ sandbox, fake }) => {
      opened = catchOpener(sandbox, ["application/x-apple-diskimage"]);
      await fake.script("GET", feedPath, releaseFeed(fake.origin));
      await fake.script("GET", installerPath("1.2.0"), { body_b64: installer.toString("base64") });
    },
  });
});

after(async () => {
  await program?.stop();
});

const page = () => program.page;
const session = () => program.session;
const downloadFolder = () => path.join(program.sandbox.tmp, `LumiframeUpdate-${process.getuid()}`);
const filesInDownloadFolder = () => (fs.existsSync(downloadFolder()) ? fs.readdirSync(downloadFolder()) : []);
const sentTo = async (requestPath) => (await program.fake.requests()).filter((r) => r.path === requestPath);
const isShown = (selector) =>
  session().execute(
    "const node = document.querySelector(arguments[0]); return Boolean(node && node.getClientRects().length);",
    selector,
  );
// The mean of the colour channels (0..255) the screen shows over the element `selector`.
async function meanLevelOnScreen(selector) {
  const shot = cropShot(grabRoot(), await page().rectOnScreen(selector));
  return shot.rgb.reduce((sum, level) => sum + level, 0) / shot.rgb.length;
}

const storedSkip = () => session().execute("return localStorage.getItem('lumiframe.update.skipVersion');");

async function checkInCard() {
  const checked = (await sentTo(feedPath)).length;
  await page().click(css.check);
  await waitFor(async () => (await sentTo(feedPath)).length > checked, { what: "the feed asked again" });
  await program.waitForText(css.check, "Check for Updates");
}

test("the toast offers the newer version the feed names, shortly after start", { skip }, async () => {
  await waitFor(() => isShown(css.toast), { timeoutMs: 20000, what: "the update toast" });
  assert.equal(await program.text(css.toastTitle), "Lumiframe v1.2.0 is out");
  assert.equal(await program.text(".lf-update-toast__sub"), "Current v1.1.13");
  const asked = await sentTo(feedPath);
  assert.equal(asked.length, 1, "one quiet check");
  assert.equal(asked[0].scheme, "https");
  assert.match(asked[0].target, /^\/downloads\/lumiframe\/latest\.json\?t=\d+$/);
  assert.deepEqual(await sentTo(installerPath("1.2.0")), [], "nothing is downloaded unasked");
  await program.keepShot("update-toast");
});

test("a skipped version stays away after a restart, while the card still shows it", { skip }, async () => {
  await page().click(css.skip);
  await waitFor(async () => !(await isShown(css.toast)), { what: "the toast to go" });
  assert.equal(await storedSkip(), "1.2.0");

  const asked = (await sentTo(feedPath)).length;
  await program.restart();
  await waitFor(async () => (await sentTo(feedPath)).length > asked, {
    timeoutMs: 20000,
    what: "the check after the restart",
  });
  // The card starts from the start-up check's result: once it shows, the toast has had its say.
  await page().click(css.aboutNav);
  await program.waitForText(css.newTitle, "New Version Available: v1.2.0");
  assert.equal(await isShown(css.toast), false, "no toast for the skipped version");
  assert.equal(await storedSkip(), "1.2.0");
  assert.match(await program.text(css.meta), /^Published 2025-06-01 · Ed25519 Signed · SHA-256: [0-9a-f]{14}…$/);
  // The channel menu is drawn as the dark card's own field, not as the toolkit's light button.
  await waitFor(async () => (await meanLevelOnScreen(".lf-update-channel")) < 100, {
    what: "a dark channel menu on the screen",
  });
  await program.keepShot("update-skipped-card");
});

test("an offered update whose signature does not verify is refused and nothing is downloaded", { skip }, async () => {
  await program.fake.script("GET", feedPath, releaseFeed(program.fake.origin, { seed: strangerSeed }));
  await checkInCard();
  await program.waitForText(css.newTitle, "New Version Available: v1.2.0");
  assert.equal(await program.text(css.meta), "Published 2025-06-01", "no signature claimed");

  await page().click(css.install);
  await program.waitForText(css.error, refusedText, { timeoutMs: 30000 });
  await program.waitForText(css.install, /^Verify & Install/);
  assert.deepEqual(await sentTo(installerPath("1.2.0")), [], "the installer was never asked for");
  assert.deepEqual(filesInDownloadFolder(), [], "nothing in the download folder");
  assert.deepEqual(opened(), [], "nothing opened");
  await program.keepShot("update-refused");
});

test("a verified installer lands in the download folder and goes to the desktop's opener", { skip }, async () => {
  await program.fake.script("GET", feedPath, releaseFeed(program.fake.origin));
  await checkInCard();
  await program.waitForText(css.meta, /· Ed25519 Signed · SHA-256: /);
  assert.equal(await isShown(css.error), false, "a new check clears the old error");

  await page().click(css.install);
  await program.waitForText(
    css.verified,
    `SHA-256 verified (${sha256(installer).slice(0, 12)}…) — installer launched from ${installerName("1.2.0")}`,
    { timeoutMs: 30000 },
  );
  const landed = path.join(downloadFolder(), installerName("1.2.0"));
  assert.deepEqual(filesInDownloadFolder(), [installerName("1.2.0")]);
  assert.ok(fs.readFileSync(landed).equals(installer));
  assert.equal(fs.statSync(downloadFolder()).mode & 0o777, 0o700);
  await waitFor(() => opened().length > 0, { what: "the installer handed to the opener" });
  assert.deepEqual(opened(), [landed]);
  const [asked] = await sentTo(installerPath("1.2.0"));
  assert.equal(asked.scheme, "https");
  await program.keepShot("update-installed");
});

test("an installer whose bytes differ from the signed digest is refused and not kept", { skip }, async () => {
  const altered = Buffer.from(installer);
  altered[0] ^= 0x20;
  await program.fake.script("GET", feedPath, releaseFeed(program.fake.origin, { version: "1.2.1" }));
  await program.fake.script("GET", installerPath("1.2.1"), { body_b64: altered.toString("base64") });
  await checkInCard();
  await program.waitForText(css.newTitle, "New Version Available: v1.2.1");
  await program.waitForText(css.meta, /· Ed25519 Signed · SHA-256: /);

  await page().click(css.install);
  await program.waitForText(css.error, /^安装包 SHA-256 完整性校验未通过！/, { timeoutMs: 30000 });
  assert.equal((await sentTo(installerPath("1.2.1"))).length, 1, "the installer was fetched");
  assert.equal(await isShown(css.verified), false);
  assert.deepEqual(filesInDownloadFolder(), [installerName("1.2.0")], "neither the file nor its partial stays");
  assert.equal(opened().length, 1, "nothing more opened");
  await program.keepShot("update-digest-refused");
});
