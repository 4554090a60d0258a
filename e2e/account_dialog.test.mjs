// The account and feedback dialog of the real main window against the loopback fake of the
// maker's service, as a user types and clicks: sign-in with a password, a feedback form sent,
// the service's reply in the ticket list with the header's unread mark, the list read once,
// and sign-out.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";
import { header } from "./lib/fake_service.mjs";
import { skipUnlessOnlineTestBuild, startOnlineProgram } from "./lib/online_program.mjs";
import { waitFor } from "./lib/sandbox.mjs";

const skip = skipUnlessOnlineTestBuild();
const tokensItem = { service: "cn.oxta.lumiframe.tessra", account: "tokens" };
const feedbackBase = "/api/v1/inquiry/feedback";

const css = {
  accountButton: "button[data-action='account']",
  badge: "button[data-action='account'] .account-badge",
  dialog: "[role='dialog']",
  tab: (key) => `[role='tab'][data-tab='${key}']`,
  accountField: "input[aria-label='通行证账号']",
  passwordField: "input[aria-label='登录密码']",
  signIn: "button[data-action='account-submit']",
  error: ".account-error[role='alert']",
  title: "input[aria-label='反馈标题']",
  content: "textarea[aria-label='反馈详细内容']",
  contact: "input[aria-label='联系方式']",
  sendFeedback: "button[data-action='feedback-submit']",
  ticket: (no) => `li.account-ticket[data-ticket='${no}']`,
  refresh: "button[data-action='feedback-refresh']",
  signOut: "button[data-action='account-sign-out']",
};

let program;

before(async () => {
  if (skip) return;
  program = await startOnlineProgram("account-dialog", {
    storage: { "lumiframe.locale.v1": "zh", "lumiframe.update.autoCheck": "0" },
  });
});

after(async () => {
  await program?.stop();
});

const page = () => program.page;
const session = () => program.session;
const profileFile = () => path.join(program.sandbox.data, "Lumiframe", "oxta_account.json");
const storedTokens = () => {
  const secret = program.keyring.lookup(tokensItem);
  return secret === null ? null : JSON.parse(secret);
};
const sentTo = async (method, requestPath) =>
  (await program.fake.requests()).filter((r) => r.method === method && r.path === requestPath);

const isShown = (selector) =>
  session().execute(
    "const node = document.querySelector(arguments[0]); return Boolean(node && node.getClientRects().length);",
    selector,
  );
const attribute = (selector, name) =>
  session().execute("return document.querySelector(arguments[0])?.getAttribute(arguments[1]) ?? null;", selector, name);
const waitForSelectedTab = (key) =>
  waitFor(async () => (await attribute(css.tab(key), "aria-selected")) === "true", { what: `the ${key} tab` });

// The dialog's visible text, white space collapsed.
const dialogText = async () =>
  (await session().execute("return document.querySelector(arguments[0])?.innerText ?? '';", css.dialog))
    .replace(/\s+/g, " ")
    .trim();

async function openDialog() {
  await page().click(css.accountButton);
  await waitFor(() => isShown(css.dialog), { what: "the account dialog" });
  const name = await session().execute(
    "return document.getElementById(document.querySelector(arguments[0]).getAttribute('aria-labelledby'))?.textContent;",
    css.dialog,
  );
  assert.equal(name, "Oxta 账号与意见反馈中心", "the title names the dialog");
}

test("signing in with a password: a wrong one is refused in the dialog, the right one signs in", { skip }, async () => {
  await program.waitForText(`${css.accountButton} span`, "登录 / 反馈");
  await openDialog();
  await waitForSelectedTab("account");
  assert.equal(await program.text(css.tab("account")), "登录 / 注册");
  await page().click("button[data-mode='login']");
  assert.equal(await attribute(css.accountField, "placeholder"), "用户名 / 邮箱 / 手机号");
  assert.equal(await attribute(css.passwordField, "type"), "password");

  await page().type(css.accountField, "lin@example.com");
  await page().type(css.passwordField, "not the password");
  await page().click(css.signIn);
  await program.waitForText(css.error, "账号或密码错误");
  assert.equal(
    await session().execute("return document.querySelector(arguments[0]).value;", css.accountField),
    "lin@example.com",
  );
  assert.equal(storedTokens(), null);
  assert.equal(fs.existsSync(profileFile()), false);
  await program.keepShot("account-refused");

  await page().type(css.passwordField, "correct horse 1");
  await page().click(css.signIn);
  await page().waitForToast("Oxta 通行证登录成功");
  await waitForSelectedTab("feedback");
  assert.equal(await isShown(css.error), false, "the old error is gone");
  assert.equal(await program.text(css.tab("account")), "通行证 (lin)");
  await program.waitForText(`${css.accountButton} span`, "lin · 反馈");
  const tokens = storedTokens();
  assert.ok(tokens?.accessToken && tokens?.refreshToken, "the tokens are in the Secret Service");
  assert.deepEqual(JSON.parse(fs.readFileSync(profileFile(), "utf8")).name, "lin");

  await page().click(css.tab("account"));
  await program.waitForText(".account-card__name", "lin");
  assert.equal(await program.text(".account-card .account-text"), "lin@example.com · 角色 USER");
  await program.keepShot("account-signed-in");
  await page().click(css.tab("feedback"));
});

test("a feedback form sent from the dialog lands in the ticket list", { skip }, async () => {
  await waitForSelectedTab("feedback");
  await page().click("button[data-category='bug']");
  await page().click("button[data-star='4']");
  await page().type(css.title, "托盘图标");
  await page().type(css.content, "  图标 ");
  const sendEnabled = () =>
    session().execute("return !document.querySelector(arguments[0]).disabled;", css.sendFeedback);
  assert.equal(await sendEnabled(), false, "three characters after trimming are too few");
  await page().type(css.content, "托盘图标在深色主题下看不清");
  await waitFor(sendEnabled, { what: "the send button enabled by four characters" });
  await page().type(css.contact, "lin@example.com");
  await program.keepShot("account-feedback-form");
  await page().click(css.sendFeedback);

  await page().waitForToast("感谢反馈，工单 FB-0001 已提交");
  await waitForSelectedTab("mine");
  await waitFor(() => isShown(css.ticket("FB-0001")), { what: "the new ticket in the list" });
  await program.waitForText(`${css.ticket("FB-0001")} .account-ticket__status`, "待处理");
  assert.equal(await program.text(`${css.ticket("FB-0001")} .account-ticket__title`), "托盘图标");
  assert.equal(await program.text(`${css.ticket("FB-0001")} .account-ticket__content`), "托盘图标在深色主题下看不清");
  assert.equal(await isShown(`${css.ticket("FB-0001")} .account-ticket__reply`), false);
  assert.match(await dialogText(), /共 1 条记录/);

  const [sent] = await sentTo("POST", `${feedbackBase}/submit`);
  const form = JSON.parse(sent.body);
  assert.equal(header(sent, "Authorization"), `Bearer ${storedTokens().accessToken}`);
  assert.equal(form.category, "bug");
  assert.equal(form.rating, 4);
  assert.equal(form.title, "托盘图标");
  assert.equal(form.content, "托盘图标在深色主题下看不清");
  assert.equal(form.contact, "lin@example.com");
  assert.equal(form.app_version, "1.1.13");
  assert.deepEqual(Object.keys(form.diagnostics).sort(), ["codecs", "monitors", "platform", "version"]);
  assert.equal(form.diagnostics.version, "1.1.13");
  assert.deepEqual(await sentTo("POST", `${feedbackBase}/mark-read`), [], "nothing was unread");

  // The form kept category, rating and contact; title and content are cleared.
  await page().click(css.tab("feedback"));
  assert.equal(await attribute("button[data-category='bug']", "aria-pressed"), "true");
  assert.equal(await attribute("button[data-star='4']", "aria-pressed"), "true");
  assert.equal(await attribute("button[data-star='5']", "aria-pressed"), "false");
  assert.equal(await session().execute("return document.querySelector(arguments[0]).value;", css.content), "");
  assert.equal(
    await session().execute("return document.querySelector(arguments[0]).value;", css.contact),
    "lin@example.com",
  );
});

test("the service's reply shows with the unread mark, and reading the list marks it read once", { skip }, async () => {
  await page().click("button[data-action='account-close']");
  await waitFor(async () => !(await isShown(css.dialog)), { what: "the dialog to close" });
  const answered = await fetch(`http://127.0.0.1:${program.fake.plainPort}/__fake/feedback/reply`, {
    method: "POST",
    body: JSON.stringify({ ticket_no: "FB-0001", reply: "已在 1.1.14 修复，感谢反馈。", status: "RESOLVED" }),
  });
  assert.equal(answered.status, 200);

  // The user comes back later: the program starts signed in and finds the reply unread.
  await program.restart();
  await program.waitForText(css.badge, "1");
  assert.equal(await attribute(css.badge, "title"), "1 条未读回复");
  await program.waitForText(`${css.accountButton} span`, "lin · 反馈");
  assert.deepEqual(await sentTo("POST", `${feedbackBase}/mark-read`), [], "the start only counts");
  await program.keepShot("account-unread-badge");

  await openDialog();
  await waitForSelectedTab("feedback");
  await page().click(css.tab("mine"));
  const ticket = css.ticket("FB-0001");
  await program.waitForText(
    `${ticket} .account-ticket__reply`,
    /^官方回复（\d{4}-\d\d-\d\d \d\d:\d\d:\d\d）：\s*已在 1\.1\.14 修复，感谢反馈。$/,
  );
  await program.waitForText(`${ticket} .account-ticket__status`, "已解决");
  assert.match(await attribute(`${ticket} .account-ticket__status`, "class"), /is-resolved/);
  await waitFor(async () => !(await isShown(css.badge)), { what: "the unread mark to go" });
  await program.keepShot("account-ticket-reply");

  // A refresh lists again with nothing unread and sends no second mark.
  const listed = (await sentTo("GET", `${feedbackBase}/mine`)).length;
  await page().click(css.refresh);
  await waitFor(async () => (await sentTo("GET", `${feedbackBase}/mine`)).length > listed, {
    what: "the list read again",
  });
  await waitFor(() => session().execute("return !document.querySelector(arguments[0]).disabled;", css.refresh), {
    what: "the refresh to finish",
  });
  const marks = await sentTo("POST", `${feedbackBase}/mark-read`);
  assert.equal(marks.length, 1, "one mark-read request");
  assert.deepEqual(JSON.parse(marks[0].body), { id: null, all: true });
  assert.equal(header(marks[0], "Authorization"), `Bearer ${storedTokens().accessToken}`);
  assert.equal(await isShown(css.badge), false);
});

test("signing out forgets the profile: header, dialog, keyring item and account file", { skip }, async () => {
  await page().click(css.tab("account"));
  await page().click(css.signOut);
  await page().waitForToast("已安全退出 Oxta 通行证");
  await waitForSelectedTab("account");
  await program.waitForText(css.tab("account"), "登录 / 注册");
  await waitFor(() => isShown(css.passwordField), { what: "the sign-in form again" });
  await program.waitForText(`${css.accountButton} span`, "登录 / 反馈");
  assert.equal(storedTokens(), null, "the keyring item is gone");
  assert.equal(fs.existsSync(profileFile()), false, "no account file");
  assert.equal(await isShown(css.badge), false);

  await page().click(css.tab("mine"));
  assert.match(await dialogText(), /登录后可查看您的历史反馈工单与官方处理回复。/);
  assert.equal(await isShown("li.account-ticket"), false, "the list is gone with the profile");
  await program.keepShot("account-signed-out");
  await page().click(css.tab("account"));
  await program.keepShot("account-signed-out-form");
});
